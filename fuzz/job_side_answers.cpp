// What the job side takes from its peers: the input is the stand-in worker's answers, one after
// the other, to a job's life (its assignment, two work requests with their echoes and reports,
// the job's report). Each answer is a 32-bit big-endian length and that many bytes of an
// envelope, which the stand-in sends in a frame over a loopback connection; once the input is
// spent it confirms whatever it is asked. Whatever the answers, a failed work request leaves an
// item with the status complete, and the sequence number an item goes out with is the one kept
// for it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "api/TnClientSettings.h"
#include "api/TnJobSide.h"
#include "core/TnMessage.h"
#include "core/TnPack.h"
#include "fuzz/FuzzSupport.h"
#include "net/TnFrame.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformExit.h"

namespace {

// An envelope of tag 1 without content, in the binary form: the answer once the input is spent.
const std::string& confirmation() {
  static const std::string envelope(TnMessage(TN_REPLY_JOB_CONFIRMED).toBinary().view());
  return envelope;
}

// Reads exactly `count` bytes; false when the peer stops or the wait ends first.
bool readAll(int fd, char* bytes, size_t count) {
  size_t got = 0;
  while (got < count) {
    const ssize_t now = ::recv(fd, bytes + got, count - got, 0);
    if (now <= 0) return false;
    got += static_cast<size_t>(now);
  }
  return true;
}

// The worker and the supervisor's secondary port in one: a loopback listener that answers each
// request, once it has read the request's frame, with the next answer of the input.
class StandInWorker {
 public:
  StandInWorker() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    std::thread([this] { serve(); }).detach();
  }

  int port() const { return port_; }

  void setAnswers(std::deque<std::string> answers) {
    const std::lock_guard<std::mutex> lock(mutex_);
    answers_ = std::move(answers);
  }

 private:
  void serve() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      const timeval wait{2, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      if (readRequest(fd)) answer(fd);
      ::close(fd);
    }
  }

  static bool readRequest(int fd) {
    char header[kFrameHeaderSize];
    if (!readAll(fd, header, sizeof header)) return false;
    const int64_t length = readNetLong(header + kFrameLengthOffset);
    if (length <= 0 || length > kMaxCompressedLength) return false;
    std::string body(static_cast<size_t>(length), '\0');
    return readAll(fd, body.data(), body.size());
  }

  void answer(int fd) {
    std::string envelope;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (answers_.empty()) {
        envelope = confirmation();
      } else {
        envelope = std::move(answers_.front());
        answers_.pop_front();
      }
    }
    const TnByteBlock frame = encodeFrame(envelope.data(), static_cast<int64_t>(envelope.size()));
    if (!frame.isPresent()) return;
    static_cast<void>(::send(fd, frame.data(), static_cast<size_t>(frame.size()), MSG_NOSIGNAL));
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::deque<std::string> answers_;
};

struct ProcessExit {};

// The stand-in, and a job's world aimed at it: tn.conf naming its port for both peers, the job
// and subjob in the environment, sleeps that do not wait and exits that return to the target.
StandInWorker& world() {
  static StandInWorker* const standIn = [] {
    auto* made = new StandInWorker();
    const std::string port = std::to_string(made->port());
    const std::string config = "supervisor_port = " + port + "\nworker_port = " + port +
                               "\nsupervisor_sub_port = " + port + "\n";
    fuzzWriteFile(fuzzFolder() + "/tn.conf", reinterpret_cast<const uint8_t*>(config.data()),
                  config.size());
    setenv("TN_CONFIG_FOLDER", fuzzFolder().c_str(), 1);
    setenv("TMPDIR", fuzzFolder().c_str(), 1);
    setenv("TNJOBID", "42", 1);
    setenv("TNSUBID", "3", 1);
    unsetenv("TN_SUPERVISOR");
    setSupervisorHost(TnString("127.0.0.1"));
    setPlatformSleeperForTest([](int64_t) {});
    setPlatformExitHandlerForTest([](int) { throw ProcessExit{}; });
    return made;
  }();
  return *standIn;
}

std::deque<std::string> answersOf(const uint8_t* data, size_t size) {
  std::deque<std::string> answers;
  size_t at = 0;
  while (size - at >= 4) {
    const size_t length = readNetLong(data + at);
    at += 4;
    const size_t taken = length < size - at ? length : size - at;
    answers.emplace_back(reinterpret_cast<const char*>(data + at), taken);
    at += taken;
  }
  return answers;
}

// One work request and, for an item to work on, its report.
bool workOnce() {
  TnWork work;
  if (!requestWork(work)) {
    FUZZ_CHECK(work.status().isComplete());
    return false;
  }
  if (work.status().isComplete() || work.status().isPending()) return false;
  FUZZ_CHECK(reportedWorkSequence(work.workIdText()) == work.seq());
  work.setStatus(TnStatus(TN_STATUS_COMPLETE));
  static_cast<void>(reportWork(work));
  FUZZ_CHECK(reportedWorkSequence(work.workIdText()) == work.seq());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StandInWorker& standIn = world();
  FUZZ_CHECK(standIn.port() > 0);
  standIn.setAnswers(answersOf(data, size));
  resetJobSideForTest();
  initAssign();
  for (int round = 0; round < 2 && workOnce(); ++round) {
  }
  try {
    static_cast<void>(reportJob(TnStatus(TN_STATUS_COMPLETE)));
  } catch (const ProcessExit&) {
  }
  standIn.setAnswers({});
  return 0;
}
