// The base of every server: an endpoint set plus a serving loop that accepts one connection at
// a time, reads one envelope from it, applies the farm-domain and MAC-address rules, and hands
// the envelope to the subclass's handleMessage; then it deletes the connection. The daemon
// also routes and rotates the process's log, reports its endpoints, answers over a
// connection, and turns connections away with a "max connections" reply.
#pragma once

#include <cstdint>
#include <functional>

#include "core/TnMacaddress.h"
#include "core/TnMessage.h"
#include "core/TnString.h"
#include "net/TnEndpointSet.h"

class TnDaemon : public TnEndpointSet {
 public:
  // The version an envelope counts as when it carries none.
  static constexpr int32_t kUnversionedPeer = 350;
  // The tag of the refusal rejectOne sends: the server's connection limit is reached.
  static constexpr int32_t kReplyMaxConnections = 5;
  // serve(kServeForever) never stops on a count.
  static constexpr int kServeForever = -1;

  TnDaemon() = default;
  ~TnDaemon() override = default;

  // Receives every envelope that passed the rules, with its tag and the connection it came on;
  // the connection is deleted when it returns.
  virtual void handleMessage(int32_t tag, TnMessage& message, TnConnection& connection) = 0;
  // Receives every raw_tcp and ssl_raw_tcp connection; the daemon's own does nothing.
  virtual void handleStream(TnConnection& connection);

  // Routes the process's log: nothing for an empty path, standard output for "stdout" and
  // "stderr", otherwise weekly files named after the path (keep: how many rotateLogs leaves).
  void setOutput(const TnString& path, int32_t keep);
  void openOutput();
  // Deletes all but the `keep` newest weekly log files.
  void rotateLogs();
  // The process-wide byte count after which serve returns; negative for none.
  static void setByteLimit(int32_t bytes);
  static int32_t byteLimit();
  // Logs every endpoint and the local MAC address.
  void reportEndpoints() const;
  // Adds the endpoint and opens the set; ends the process with status 1 when no endpoint of the
  // set is open afterwards.
  bool listenOrExit(uint32_t address, int32_t port, int32_t transport);
  bool listenOrExit(uint32_t address, int32_t port);
  bool listenOrExit(int32_t port);

  // Serves up to n connections (n = kServeForever: without end; other negative n: none) and
  // returns how many reached a handler; 0 when a bounded serve waits in vain, -1 when the wait
  // itself fails.
  int serve(int n);
  // The same, and returns as soon as `done` holds, which it asks before each wait for a
  // connection: a caller waiting for what a connection brings, or for a time limit, is not held
  // by the connections that keep coming.
  int serveUntil(int n, const std::function<bool()>& done);
  // Answers one waiting connection on a low-priority endpoint with a tag-5 refusal; the peer's
  // address goes to `peer`.
  [[nodiscard]] bool rejectOne(TnAddress& peer);
  // Stamps the local MAC address into the message and sends it back on the connection.
  [[nodiscard]] bool reply(TnMessage& message, TnConnection& connection);

  // The time-out of every accepted connection's receive and send, in milliseconds.
  void setConnectionTimeout(int32_t milliseconds) { connectionTimeout_ = milliseconds; }
  int32_t connectionTimeout() const { return connectionTimeout_; }

 private:
  enum class Served { kHandled, kDropped };

  Served serveOne(TnConnection& connection, int32_t clientFlags);
  bool belowByteLimit(const TnConnection& connection) const;
  const TnMacaddress& localMac();

  TnString logPath_;
  int32_t keepCount_ = 0;
  int32_t connectionTimeout_ = TnConnection::kDefaultTimeout;
  // Read once, at the first reply: adapters do not change under a running server.
  TnMacaddress localMac_;
  bool localMacKnown_ = false;
};

// The MAC address the daemon gives an envelope that carries none: "EE:EE:" and the peer's four
// address bytes, most significant first (10.0.0.5 gives EE:EE:0A:00:00:05).
TnMacaddress macAddressForPeer(const TnAddress& peer);
