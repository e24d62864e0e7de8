// The framed exchange of one request over loopback, timed as a benchmark's iterations: a
// TnConnection connects, sends the envelope as a compressed frame, receives the framed answer
// and decodes it, then closes.
#pragma once

#include <benchmark/benchmark.h>

#include "core/TnMessage.h"
#include "net/TnConnection.h"
#include "net/TnEncode.h"

// One exchange; false when the request could not be sent or no answer came.
inline bool framedExchange(int port, const TnMessage& request) {
  TnConnection connection("127.0.0.1", port, TN_TRANSPORT_TCP);
  const int64_t sent = encodeBinary(
      request, [&](const char* bytes, int64_t length) { return connection.send(bytes, length); });
  const TnByteBlock answer = connection.receive();
  if (sent <= 0 || !answer.isPresent()) return false;
  TnMessage reply;
  decodeBinary(reply, answer.data(), answer.size());
  benchmark::DoNotOptimize(reply.tag());
  connection.close();
  return true;
}

inline void timeFramedExchanges(benchmark::State& state, int port, const TnMessage& request) {
  for (auto _ : state) {
    if (!framedExchange(port, request)) {
      state.SkipWithError("exchange failed");
      break;
    }
  }
}
