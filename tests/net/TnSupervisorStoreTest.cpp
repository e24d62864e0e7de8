// The test supervisor's memory of jobs, which the demo and the plug-in's examples talk to: the
// jobs it is sent come back with ids, and job information is answered from them.
#include <gtest/gtest.h>

#include <string>

#include "model/job/TnJob.h"
#include "model/job/TnQuery.h"
#include "model/job/TnStatus.h"
#include "net/TnClient.h"
#include "support/TnClientWorld.h"

namespace {

class SupervisorStoreTest : public ClientWorld {
 protected:
  // The jobs of a reply with tag 1; none for any other answer.
  static std::string jobsOf(TnMessage& request) {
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
  static std::string submit(const char* first, const char* second) {
    auto* jobs = new TnJobList;
    for (const char* name : {first, second}) jobs->append(&(new TnJob)->setName(TnString(name)));
    TnMessage request(200);
    request.setContent(jobs);
    return jobsOf(request);
  }
  static std::string jobInfo(const char* ids) {
    auto* query = new TnQuery;
    if (ids[0] != 0) query->filterList().append(new TnFilter(TnString("id"), TnString(ids)));
    query->filterList().append(new TnFilter(TnString("status"), TnString("320")));
    TnMessage request(100);
    request.setContent(query);
    return jobsOf(request);
  }
};

TEST_F(SupervisorStoreTest, SubmittedJobsGetIdsAndAnswerJobInformation) {
  SupervisorProcess supervisor(on("127.0.0.1", 0, "* store\n"));
  ASSERT_TRUE(supervisor.started());
  configure("127.0.0.1", supervisor.port());
  EXPECT_EQ(submit("a", "b"), "1:a:320 2:b:320 ");
  EXPECT_EQ(submit("c", "d"), "3:c:320 4:d:320 ");
  EXPECT_EQ(jobInfo(""), "1:a:320 2:b:320 3:c:320 4:d:320 ");
  EXPECT_EQ(jobInfo("4,2"), "2:b:320 4:d:320 ");
  TnClient client;
  TnMessage other(207);
  TnMessage reply;
  ASSERT_TRUE(client.requestSupervisor(other, reply));
  EXPECT_EQ(reply.tag(), 4);
}

}  // namespace
