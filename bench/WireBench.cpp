// The wire: one request of a typical envelope over a loopback TCP connection (connect, framed
// send, framed reply, close) against a bare loopback exchange of the same bytes in the same
// shape with neither framing nor compression; and the framing of a 1 MiB body against zlib's
// `compress` alone. The exchanges are timed in real time, since both ends (a server thread
// each) take part.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "bench/BenchDaemon.h"
#include "bench/BenchEnvelopes.h"
#include "bench/BenchExchange.h"
#include "bench/BenchJob.h"
#include "core/TnMessage.h"
#include "core/TnStringHash.h"
#include "core/TnStringList.h"
#include "net/TnDaemon.h"
#include "net/TnEncode.h"
#include "net/TnFrame.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;

// A submission-sized request: the identity and a table of 24 environment variables, about two
// kilobytes of repetitive text, which is where compression costs most.
TnMessage submissionRequest() {
  auto* environment = new TnStringHash();
  for (int i = 0; i < 24; ++i) {
    TnString key("RENDER_SETTING_");
    key.appendInt(i);
    TnString value("/mnt/projects/northern_lights/sq010/sh");
    value.appendInt(100 + i * 10);
    environment->insertCopy(new TnString(value), key);
  }
  return stampedRequest(200, environment);
}

std::string encoded(const TnMessage& message) {
  return encodeBinary(message, [](const char* bytes, int64_t length) {
    return std::string(bytes, static_cast<size_t>(length));
  });
}

// Our side's server: the library's daemon, answering every envelope with the typical reply.
class ReplyingDaemon : public TnDaemon {
 public:
  void handleMessage(int32_t, TnMessage&, TnConnection& connection) override {
    TnMessage answer = typicalReply();
    static_cast<void>(reply(answer, connection));
  }
};

void ourRequest(benchmark::State& state, TnMessage (*makeRequest)()) {
  BenchDaemonThread<ReplyingDaemon> server;
  timeFramedExchanges(state, server.port(), makeRequest());
}

// The floor: plain sockets moving the same envelope bytes, unframed and uncompressed.
int openLoopbackListener(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(kLoopback);
  ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::listen(fd, 255);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return fd;
}

bool readExactly(int fd, char* at, size_t count) {
  size_t got = 0;
  while (got < count) {
    const ssize_t now = ::recv(fd, at + got, count - got, 0);
    if (now <= 0) return false;
    got += static_cast<size_t>(now);
  }
  return true;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t now = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (now <= 0) return false;
    sent += static_cast<size_t>(now);
  }
  return true;
}

class BareServer {
 public:
  BareServer(size_t requestSize, std::string reply) : reply_(std::move(reply)) {
    listener_ = openLoopbackListener(port_);
    thread_ = std::thread([this, requestSize] {
      std::string request(requestSize, '\0');
      for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        if (stop_) {
          ::close(fd);
          return;
        }
        if (readExactly(fd, request.data(), request.size())) writeAll(fd, reply_);
        ::close(fd);
      }
    });
  }
  ~BareServer() {
    stop_ = true;
    // A last connection wakes the accepting thread.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(kLoopback);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    thread_.join();
    ::close(listener_);
  }
  int port() const { return port_; }

 private:
  std::string reply_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void bareExchange(benchmark::State& state, TnMessage (*makeRequest)()) {
  const std::string request = encoded(makeRequest());
  const std::string reply = encoded(typicalReply());
  BareServer server(request.size(), reply);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(server.port()));
  address.sin_addr.s_addr = htonl(kLoopback);
  std::string answer(reply.size(), '\0');
  for (auto _ : state) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        writeAll(fd, request) && readExactly(fd, answer.data(), answer.size());
    ::close(fd);
    if (!ok) {
      state.SkipWithError("exchange failed");
      break;
    }
    benchmark::DoNotOptimize(answer.data());
  }
}

// 1 MiB of a job list's binary form: what a large submission carries.
const std::string& largeBody() {
  static const std::string body = [] {
    TnBenchJobList jobs;
    fillBenchJobs(jobs, 1000);
    std::string bytes = encodeBinary(jobs, [](const char* data, int64_t length) {
      return std::string(data, static_cast<size_t>(length));
    });
    bytes.resize(1 << 20);
    return bytes;
  }();
  return body;
}

void ourFraming(benchmark::State& state) {
  const std::string& body = largeBody();
  for (auto _ : state) {
    const TnByteBlock frame = encodeFrame(body.data(), static_cast<int64_t>(body.size()));
    benchmark::DoNotOptimize(frame.data());
  }
}

void zlibAlone(benchmark::State& state) {
  const std::string& body = largeBody();
  for (auto _ : state) {
    uLongf size = compressBound(body.size());
    const std::unique_ptr<Bytef[]> out(new Bytef[size]);
    compress(out.get(), &size, reinterpret_cast<const Bytef*>(body.data()), body.size());
    benchmark::DoNotOptimize(out.get());
  }
}

const bool registered = [] {
  const struct {
    const char* label;
    TnMessage (*makeRequest)();
  } requests[] = {{"request over loopback tcp", typicalRequest},
                  {"submission over loopback tcp", submissionRequest}};
  for (const auto& r : requests) {
    benchmark::RegisterBenchmark((std::string(r.label) + "/tn").c_str(), ourRequest, r.makeRequest)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string(r.label) + "/bare").c_str(), bareExchange,
                                 r.makeRequest)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("framing of a 1 MiB body/tn", ourFraming)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("framing of a 1 MiB body/zlib", zlibAlone)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
