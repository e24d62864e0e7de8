// The job side's calls beside its work loop: variables routed by their scope to the supervisor or
// the local worker, and a call-back awaited through the mediator, which hears only the supervisor
// that took the registration.
#include "api/TnJobSideServices.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "api/TnJobSide.h"
#include "net/TnEncode.h"
#include "net/TnFrame.h"
#include "net/TnMediator.h"
#include "support/TnApiWorld.h"
#include "support/TnFormTesting.h"
#include "support/TnJournalRecords.h"

namespace {

class JobSideCallsTest : public ApiWorld {
 protected:
  void SetUp() override {
    ApiWorld::SetUp();
    resetJobSideForTest();
  }
  void TearDown() override {
    resetJobSideForTest();
    ApiWorld::TearDown();
  }

  // The supervisor and the local worker, both on loopback, named by the settings.
  void aimAt(const SupervisorProcess& supervisor, const SupervisorProcess& worker) const {
    setSupervisorHost("127.0.0.1");
    configure("", supervisor.port(), "worker_port = " + std::to_string(worker.port()) + "\n");
  }
};

TEST_F(JobSideCallsTest, VariablesGoWhereTheirScopeIsKept) {
  auto* stored = new TnVariable(42);
  stored->setName("frame").setValue("12").setCls(TN_VARIABLE_SCOPE_HOST);
  const std::string answer = storedEnvelope("variable", 1, stored);
  SupervisorProcess supervisor(on("127.0.0.1", 0, "* reply 1\n"));
  SupervisorProcess worker(on("127.0.0.1", 0, "900 message " + answer + "\n* reply 1\n"));
  ASSERT_TRUE(supervisor.started() && worker.started());
  aimAt(supervisor, worker);

  TnVariable job(7);
  job.setCls(TN_VARIABLE_SCOPE_JOB);
  TnVariable host(7);
  host.setCls(TN_VARIABLE_SCOPE_HOST);
  TnVariable unknown(7);
  TnVariableId hostId(7);
  hostId.setCls(TN_VARIABLE_SCOPE_HOST);
  TnVariableId unknownId(7);
  TnVariable fetched;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(sendVariable(job));
  EXPECT_TRUE(sendVariable(host));
  EXPECT_FALSE(sendVariable(unknown));
  EXPECT_TRUE(sendVariableId(hostId));
  EXPECT_FALSE(sendVariableId(unknownId));
  EXPECT_FALSE(fetchVariable(unknownId, fetched));
  EXPECT_TRUE(fetchVariable(hostId, fetched));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "unidentified type!!!\n");
  EXPECT_EQ(str(fetched.value()), "12");
  EXPECT_EQ(tagsOf(supervisor.waitForJournal(2)), (std::vector<int>{901, 902}));
  EXPECT_EQ(tagsOf(worker.waitForJournal(2)), (std::vector<int>{901, 900}));
}

// A negative pid becomes the assignment's job; without an assignment that is 0, with a notice.
TEST_F(JobSideCallsTest, AVariableWithoutAnOwnerTakesTheAssignmentsJob) {
  SupervisorProcess supervisor(on("127.0.0.1", 0, "* reply 1\n"));
  ASSERT_TRUE(supervisor.started());
  aimAt(supervisor, supervisor);
  auto* assignment = new TnAssignment();
  assignment->job().setId(42);
  setAssignment(assignment);
  TnVariable variable;
  variable.setCls(TN_VARIABLE_SCOPE_GLOBAL);
  EXPECT_TRUE(sendVariable(variable));
  EXPECT_EQ(variable.pid(), 42);
}

// Sends the bytes as one datagram from the address (of loopback) to the port on 127.0.0.1.
void sendDatagramFrom(const char* from, int port, const std::string& bytes) {
  const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  ::inet_pton(AF_INET, from, &address.sin_addr);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  address.sin_port = htons(static_cast<uint16_t>(port));
  ::sendto(sock, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address),
           sizeof address);
  ::close(sock);
}

// Sends the post as call-back 1101 from the address, as a supervisor would.
void callBack(const char* from, int port, const TnPost& post) {
  TnMessage message(TnMediator::kMessagePost);
  message.setContent(new TnPost(post));
  sendDatagramFrom(from, port, encodeBinary(message, [](const char* data, int64_t size) {
                     const TnByteBlock datagram = encodeDatagram(data, size);
                     return std::string(datagram.data(), static_cast<size_t>(datagram.size()));
                   }));
}

// The one post of the first request the supervisor heard, a registration (1100).
bool registeredPost(const SupervisorProcess& supervisor, TnPost& post) {
  const auto entries = supervisor.waitForJournal(1);
  TnPostList registered;
  if (tagsOf(entries) != std::vector<int>{1100} ||
      registered.fromBinary(entries[0].content.data(), entries[0].content.size()) != kReadOk ||
      registered.count() != 1) {
    return false;
  }
  post = *registered.at(0);
  return true;
}

TEST_F(JobSideCallsTest, TheMediatorHearsOnlyTheSupervisorThatTookThePost) {
  SupervisorProcess supervisor(on("127.0.0.1", 0, "* reply 1\n"));
  ASSERT_TRUE(supervisor.started());
  aimAt(supervisor, supervisor);
  auto* assignment = new TnAssignment();
  assignment->job().setId(42);
  setAssignment(assignment);
  std::thread caller([&supervisor] {
    TnPost post;
    ASSERT_TRUE(registeredPost(supervisor, post));
    EXPECT_EQ(post.pid(), 42);
    EXPECT_EQ(str(post.triggers()), "done");
    post.setTriggers("forged");
    callBack("127.0.0.2", post.port(), post);
    post.setTriggers("rendered");
    callBack("127.0.0.1", post.port(), post);
  });
  const bool called = callWithMediator("done", 20);
  caller.join();
  EXPECT_TRUE(called);
  const auto entries = supervisor.waitForJournal(2);
  ASSERT_EQ(tagsOf(entries), (std::vector<int>{1100, 1102}));
  TnPost reported;
  static_cast<void>(reported.fromBinary(entries[1].content.data(), entries[1].content.size()));
  EXPECT_EQ(str(reported.triggers()), "rendered");
}

// Datagrams that keep coming, each within the mediator's wait in vain of the one before, hold a
// wait no longer than its limit: a call-back whose post carries no triggers and a datagram that
// holds no message, taking turns every 0.3 s, against a limit of 2 seconds (which a serve of 300
// datagrams between two looks at the limit stretched to some 90 s).
TEST_F(JobSideCallsTest, DatagramsThatKeepComingHoldNoWaitPastItsLimit) {
  SupervisorProcess supervisor(on("127.0.0.1", 0, "* reply 1\n"));
  ASSERT_TRUE(supervisor.started());
  aimAt(supervisor, supervisor);
  std::atomic<bool> returned{false};
  std::thread caller([&supervisor, &returned] {
    TnPost post;
    ASSERT_TRUE(registeredPost(supervisor, post));
    post.setTriggers("");
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; !returned && std::chrono::steady_clock::now() < stop; ++i) {
      if (i % 2 == 0) {
        callBack("127.0.0.1", post.port(), post);
      } else {
        sendDatagramFrom("127.0.0.1", post.port(), "abc");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  });
  const auto began = std::chrono::steady_clock::now();
  const bool called = callWithMediator("done", 2);
  const auto took = std::chrono::steady_clock::now() - began;
  returned = true;
  caller.join();
  EXPECT_TRUE(called);
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_EQ(tagsOf(supervisor.waitForJournal(2)), (std::vector<int>{1100, 1102}));
}

// The descriptors the process holds now.
int openDescriptors() {
  DIR* listing = ::opendir("/proc/self/fd");
  if (listing == nullptr) return -1;
  int count = 0;
  while (::readdir(listing) != nullptr) ++count;
  ::closedir(listing);
  return count;
}

// From now on every socket() of the process fails with EMFILE, as if it had no descriptor left;
// every other call goes through. False when the system refuses the filter.
bool refuseSockets() {
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EMFILE),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

enum MediatorOutcome { kFailedClean = 0, kNoFilter = 2, kCalled = 3, kDescriptorLeft = 4 };

// In a child process whose sockets all fail, so that the mediator cannot listen: what
// callWithMediator did. Its lines go to the caller's standard output.
int callWithoutSockets() {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!refuseSockets()) ::_exit(kNoFilter);
    const int before = openDescriptors();
    const bool called = callWithMediator("done", 1);
    std::fflush(stdout);
    if (called) ::_exit(kCalled);
    ::_exit(openDescriptors() == before ? kFailedClean : kDescriptorLeft);
  }
  int status = -1;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A mediator that cannot listen ends nothing: the call writes the reason and gives false, the
// mediator leaves no descriptor behind, and no registration is sent.
TEST_F(JobSideCallsTest, AMediatorThatCannotListenFailsTheCall) {
  SupervisorProcess supervisor(on("127.0.0.1", 0, "* reply 1\n"));
  ASSERT_TRUE(supervisor.started());
  aimAt(supervisor, supervisor);
  std::fflush(nullptr);
  testing::internal::CaptureStdout();
  const int outcome = callWithoutSockets();
  const std::string output = testing::internal::GetCapturedStdout();
  if (outcome == kNoFilter) GTEST_SKIP() << "the system refuses a system-call filter";
  EXPECT_EQ(outcome, kFailedClean);
  EXPECT_EQ(output, "ERROR: couldn't open udp socket\n");
  EXPECT_TRUE(supervisor.waitForJournal(1, 300).empty());
}

}  // namespace
