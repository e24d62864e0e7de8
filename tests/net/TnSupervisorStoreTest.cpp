// The test supervisor's memory of jobs, which the demo and the plug-in's examples talk to: the
// jobs it is sent come back with ids, the sender's user and domain and their submission time, job
// information is answered from them and job commands change them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "config/TnHostName.h"
#include "model/farm/TnResult.h"
#include "model/job/TnCommand.h"
#include "model/job/TnJob.h"
#include "model/job/TnQuery.h"
#include "model/job/TnStatus.h"
#include "model/job/TnTime.h"
#include "net/TnClient.h"
#include "support/TnClientWorld.h"

namespace {

// Fixture on ClientWorld whose helpers each open a fresh TnClient, send one request to the
// supervisor that configure() names, and return the answer as text, so a wrong answer shows in
// full in the failing EXPECT_EQ.
class SupervisorStoreTest : public ClientWorld {
 protected:
  // The jobs of a reply with tag 1; none for any other answer.
  static std::string jobsOf(TnMessage& request) {
    // Each job shows as "id:name:status " with a trailing space, so two jobs give "1:a:320 2:b:320
    // ". A failed request or another tag gives "no answer", and content that is not a TnJobList
    // gives "no job list".
    TnClient client;
    TnMessage reply;
    if (!client.requestSupervisor(request, reply) || reply.tag() != 1) return "no answer";
    const auto* jobs = dynamic_cast<const TnJobList*>(reply.content());
    if (jobs == nullptr) return "no job list";
    std::string shown;
    for (int i = 0; i < jobs->count(); ++i) {
      const TnJob& job = *jobs->at(i);
      shown += std::to_string(job.id()) + ":" + job.name().cStr() + ":" +
               std::to_string(job.status().value()) + " ";
    }
    return shown;
  }
  // Sends the two named jobs as one TnJobList under code 200. The list and its jobs are made with
  // new and handed to the request, and nothing here deletes them.
  static std::string submit(const char* first, const char* second) {
    auto* jobs = new TnJobList;
    for (const char* name : {first, second}) jobs->append(&(new TnJob)->setName(TnString(name)));
    TnMessage request(200);
    request.setContent(jobs);
    return jobsOf(request);
  }
  // Sends a code 100 query. An empty `ids` adds no id filter, so every job of the given status
  // answers. Otherwise ids are a comma list such as "4,2". The default status 320 is the one
  // submitted jobs come back with in these tests.
  static std::string jobInfo(const char* ids, const char* status = "320") {
    auto* query = new TnQuery;
    if (ids[0] != 0) query->filterList().append(new TnFilter(TnString("id"), TnString(ids)));
    query->filterList().append(new TnFilter(TnString("status"), TnString(status)));
    TnMessage request(100);
    request.setContent(query);
    return jobsOf(request);
  }
  // The query has no filters, so this reads the priority of the first job of all. It gives -1 when
  // there is no answer or the list is empty, a value no modification here sets.
  static int jobPriority() {
    TnClient client;
    TnMessage request(100);
    request.setContent(new TnQuery);
    TnMessage reply;
    const auto* jobs = client.requestSupervisor(request, reply)
                           ? dynamic_cast<const TnJobList*>(reply.content())
                           : nullptr;
    return jobs != nullptr && jobs->count() > 0 ? jobs->at(0)->priority() : -1;
  }
  // The ids of the result record that answers the command.
  static std::string send(int32_t code, TnCommand* command, std::initializer_list<int> ids) {
    for (const int id : ids) command->jobIdList().append(new TnJobId(id));
    TnClient client;
    TnMessage request(code);
    request.setContent(command);
    TnMessage reply;
    if (!client.requestSupervisor(request, reply)) return "no answer";
    const auto* result = dynamic_cast<const TnResult*>(reply.content());
    if (result == nullptr) return "no result";
    std::string shown;
    for (int i = 0; i < result->jobIdList().count(); ++i) {
      shown += std::string(result->jobIdList().at(i)->text().cStr()) + " ";
    }
    return shown;
  }
};

// Ids run on across submissions in one supervisor (the second pair gets 3 and 4), and a job
// information answer lists jobs in id order, not in the order the filter names them. Killing 2 and
// 3 moves them to status 48, and removing 4 drops it from both lists.
TEST_F(SupervisorStoreTest, SubmittedJobsGetIdsAndAnswerJobInformation) {
  SupervisorProcess supervisor(on("127.0.0.1", 0, "* store\n"));
  ASSERT_TRUE(supervisor.started());
  configure("127.0.0.1", supervisor.port());
  EXPECT_EQ(submit("a", "b"), "1:a:320 2:b:320 ");
  EXPECT_EQ(submit("c", "d"), "3:c:320 4:d:320 ");
  EXPECT_EQ(jobInfo(""), "1:a:320 2:b:320 3:c:320 4:d:320 ");
  EXPECT_EQ(jobInfo("4,2"), "2:b:320 4:d:320 ");
  EXPECT_EQ(send(TN_COMMAND_KILL_JOB, new TnCommand, {2, 3}), "2 3 ");
  auto* modify = new TnModifyCommand;
  modify->job().setPriority(90);
  modify->fields().append(new TnField(TnString("priority")));
  // Only the fields named in the list are applied, so naming "priority" carries the 90 set on the
  // command's job over to job 1.
  EXPECT_EQ(send(TN_COMMAND_MODIFY_JOB, modify, {1}), "1 ");
  EXPECT_EQ(send(TN_COMMAND_REMOVE_JOB, new TnCommand, {4}), "4 ");
  EXPECT_EQ(jobInfo(""), "1:a:320 ");
  EXPECT_EQ(jobInfo("", "48"), "2:b:48 3:c:48 ");
  EXPECT_EQ(jobPriority(), 90);
  TnClient client;
  // Code 207 is not one the helpers send, and the supervisor answers it with tag 4.
  TnMessage other(207);
  TnMessage reply;
  ASSERT_TRUE(client.requestSupervisor(other, reply));
  EXPECT_EQ(reply.tag(), 4);
}

// With client_host_domain set to studio, a job that names no domain takes studio, and one that
// names no user takes the sender's name. A job's own user or domain is kept.
TEST_F(SupervisorStoreTest, SubmittedJobsAreTheSendersUnlessTheyNameAUserAndStampedWithTheTime) {
  SupervisorProcess supervisor(on("127.0.0.1", 0, "* store\n"));
  ASSERT_TRUE(supervisor.started());
  configure("127.0.0.1", supervisor.port(), "client_host_domain = studio\n");
  auto* jobs = new TnJobList;
  jobs->append(new TnJob);
  jobs->append(&(new TnJob)->setUser(TnString("bob")));
  jobs->append(&(new TnJob)->setDomain(TnString("east")));
  TnMessage request(200);
  request.setContent(jobs);
  TnClient client;
  TnMessage reply;
  // The two local times bracket the request, so each submission time must fall between them.
  const int32_t before = TnTime().setLocalNow().value();
  ASSERT_TRUE(client.requestSupervisor(request, reply));
  const int32_t after = TnTime().setLocalNow().value();
  const auto* accepted = dynamic_cast<const TnJobList*>(reply.content());
  ASSERT_NE(accepted, nullptr);
  ASSERT_EQ(accepted->count(), 3);
  const std::string sender = currentUserName().cStr();
  // An empty sender name would let a job with no user at all pass the user comparison for the
  // first and third jobs.
  ASSERT_NE(sender, "");
  const struct {
    std::string user;
    std::string domain;
  } expected[] = {{sender, "studio"}, {"bob", "studio"}, {sender, "east"}};
  for (int i = 0; i < 3; ++i) {
    const TnJob& job = *accepted->at(i);
    EXPECT_EQ(job.user().cStr(), expected[i].user);
    EXPECT_EQ(job.domain().cStr(), expected[i].domain);
    EXPECT_GE(job.timeSubmit().value(), before);
    EXPECT_LE(job.timeSubmit().value(), after);
  }
}

}  // namespace
