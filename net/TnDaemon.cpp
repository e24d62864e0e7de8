/*
 * Runs the serving loop of TnDaemon. Each connection taken from the endpoint set gets the daemon's
 * connection time-out and has one envelope received and decoded. The envelope is then checked
 * against the restrict-domain flag, given a MAC address derived from the peer when it carries
 * none, and passed to handleMessage; raw streams go to handleStream unread. A byte threshold
 * shared by every daemon ends the loop once a served connection's byte count reaches it. The file
 * also sends replies stamped with a cached local MAC address, refuses waiting connections on
 * low-priority endpoints, and routes and prunes weekly log files.
 */
#include "net/TnDaemon.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "config/TnClientConfig.h"
#include "config/TnFlags.h"
#include "core/TnFiles.h"
#include "core/TnLogger.h"
#include "core/TnStringList.h"
#include "net/TnEncode.h"
#include "net/TnLocalAdapter.h"
#include "net/TnNetLog.h"
#include "platform/PlatformExit.h"

namespace {

// The value -1 means no limit. It is atomic, so setByteLimit on one thread and serve on another
// can share it.
std::atomic<int32_t> byteThreshold{-1};

bool isRawStream(int32_t transport) {
  return transport == TN_TRANSPORT_RAW_TCP || transport == TN_TRANSPORT_SSL_RAW_TCP;
}

// An error record's message, for one log line.
TnString messageOf(const TnErr& err) {
  TnString text;
  return err.message(text);
}

struct LogFile {
  const TnString* name;
  int32_t modified;
};

}  // namespace

TnMacaddress macAddressForPeer(const TnAddress& peer) {
  TnString text("EE:EE");
  for (int shift = 24; shift >= 0; shift -= 8) {
    text.appendChar(':');
    // Shifts of 24, 16, 8 and 0 take the address bytes most significant first; the cast keeps only
    // the low eight bits of each shifted value.
    text.appendHexByte(static_cast<uint8_t>(peer.value() >> shift));
  }
  return TnMacaddress(text);
}

void TnDaemon::handleStream(TnConnection&) {}

void TnDaemon::setOutput(const TnString& path, int32_t keep) {
  if (path.length() == 0) return;
  // These names return before logPath_ is set, so openOutput and rotateLogs keep acting on any
  // earlier path.
  if (path == "stdout" || path == "stderr") {
    netLogLine(TN_LOG_CATEGORY_INFO, "INFO: pipe output to STDOUT\n");
    return;
  }
  logPath_ = path;
  keepCount_ = keep;
  netLogLine(TN_LOG_CATEGORY_INFO, "INFO: redirecting output to: '", path, "'\n");
  openOutput();
}

void TnDaemon::openOutput() {
  if (logPath_.length() != 0) openLog(logPath_, TnLogger::kModeWeekly);
}

void TnDaemon::rotateLogs() {
  if (logPath_.length() == 0) return;
  TnStringList names;
  listLogFiles(logPath_, names);
  std::vector<LogFile> files;
  for (int i = 0; i < names.count(); ++i) {
    files.push_back(LogFile{names.at(i), fileModificationTime(*names.at(i))});
  }
  // Newest first. For equal times, stable_sort keeps the listing order, which then decides which
  // of them is removed.
  std::stable_sort(files.begin(), files.end(),
                   [](const LogFile& a, const LogFile& b) { return a.modified > b.modified; });
  // Indices from keepCount_ on are removed, with a negative keep clamped to 0 so every file goes.
  // With keep 3 and five files, indices 3 and 4, the two oldest, are deleted.
  for (size_t i = std::max<int32_t>(keepCount_, 0); i < files.size(); ++i) {
    netLogPrefixedLine(TN_LOG_CATEGORY_INFO, "INFO: removing log file: ", *files[i].name, "\n");
    removeFile(*files[i].name);
  }
}

void TnDaemon::setByteLimit(int32_t bytes) { byteThreshold = bytes; }

int32_t TnDaemon::byteLimit() { return byteThreshold; }

void TnDaemon::reportEndpoints() const {
  for (int i = 0; i < count(); ++i) {
    TnString transport;
    netLogLine(TN_LOG_CATEGORY_INFO, "INFO: opened address: ", TnAddress(address(i)).text(),
               " port: ", static_cast<int>(port(i)), " type: ", transportName(i, transport), ".\n");
  }
  netLogLine(TN_LOG_CATEGORY_INFO, "INFO: mac address: ", findLocalMacAddress().text(), "\n");
}

bool TnDaemon::listenOrExit(uint32_t address, int32_t port, int32_t transport) {
  const bool opened = addAndOpen(address, port, transport);
  // This add's own result is returned, even when it is false, as long as the set still has an open
  // endpoint.
  if (isOpen()) return opened;
  netLogLine(TN_LOG_CATEGORY_ERROR, "ERROR: ", messageOf(status()), "\n");
  platformExitProcess(1);
}

bool TnDaemon::listenOrExit(uint32_t address, int32_t port) {
  return listenOrExit(address, port, TN_TRANSPORT_TCP);
}

bool TnDaemon::listenOrExit(int32_t port) { return listenOrExit(0, port, TN_TRANSPORT_TCP); }

bool TnDaemon::belowByteLimit(const TnConnection& connection) const {
  const int32_t limit = byteThreshold;
  return limit < 0 || connection.bytesTotal() < limit;
}

int TnDaemon::serve(int n) { return serveUntil(n, nullptr); }

int TnDaemon::serveUntil(int n, const std::function<bool()>& done) {
  const int32_t clientFlags = TnClientConfig().clientFlags();
  int served = 0;
  for (;;) {
    if (done && done()) return served;
    // n counts the connections left. With n = 2, two passes decrement it to 0 and the third
    // returns. kServeForever skips the count entirely.
    if (n != kServeForever) {
      if (n <= 0) return served;
      --n;
    }
    const std::unique_ptr<TnConnection> connection = nextConnection(-1);
    if (connection == nullptr) {
      if (lastWaitStatus() == kWaitFailed) {
        netLogLine(TN_LOG_CATEGORY_ERROR, "ERROR: ", messageOf(status()), "\n");
        return -1;
      }
      // A bounded serve ends at the first wait in vain, whatever it served before.
      if (n >= 0) return 0;
      continue;
    }
    // The daemon's time-out replaces the connection's default before the receive, so it bounds
    // every wait of the receive and of any reply.
    connection->setTimeout(connectionTimeout_);
    if (serveOne(*connection, clientFlags) == Served::kHandled) ++served;
    // The limit is checked after every connection, handled or dropped.
    if (!belowByteLimit(*connection)) return served;
  }
}

TnDaemon::Served TnDaemon::serveOne(TnConnection& connection, int32_t clientFlags) {
  // Raw streams are handed over before any receive, so the handler reads the bytes itself; they
  // always count as handled.
  if (isRawStream(connection.transportType())) {
    handleStream(connection);
    return Served::kHandled;
  }
  TnMessage message;
  {
    // The scope releases the received bytes, which decodeReceived marks for wiping, before the
    // handler runs.
    TnByteBlock received = connection.receive();
    if (!received.isPresent() || received.size() == 0) return Served::kDropped;
    // A sender whose envelope carries no version counts as an old peer.
    message.setVersion(kUnversionedPeer);
    // A request that would take more memory than its bytes on the wire allow is dropped.
    if (decodeReceived(message, received, connection) == kReadOverMemoryBound) {
      return Served::kDropped;
    }
  }
  if (message.tag() == 0) return Served::kDropped;
  if ((clientFlags & TN_CLIENT_FLAG_RESTRICT_DOMAIN) != 0 && message.tarnDomain().length() == 0) {
    // Over UDP, no empty reply is sent and nothing is logged; other transports get an empty reply,
    // then a warning.
    if (connection.transportType() != TN_TRANSPORT_UDP) {
      TnMessage empty;
      static_cast<void>(reply(empty, connection));
      netLogLine(TN_LOG_CATEGORY_WARNING, "WARNING: ignoring undefined domain communication - ",
                 connection.peerAddress().text(), "\n");
    }
    return Served::kDropped;
  }
  if (message.macAddress().isZero()) {
    message.setMacAddress(macAddressForPeer(connection.peerAddress()));
  }
  // The version comes from decoding, or is kUnversionedPeer when the envelope set none; it becomes
  // the connection's message id.
  connection.setMessageId(message.version());
  handleMessage(message.tag(), message, connection);
  return Served::kHandled;
}

bool TnDaemon::rejectOne(TnAddress& peer) {
  const int32_t saved = timeout();
  // A zero time-out keeps nextConnection from waiting. The saved value is restored before any
  // early return.
  setTimeout(0);
  const std::unique_ptr<TnConnection> connection = nextConnection(kFlagLowPriority);
  setTimeout(saved);
  if (connection == nullptr) return false;
  peer = connection->peerAddress();
  const int32_t transport = connection->transportType();
  // UDP and raw-stream connections get no refusal, yet `peer` is already filled when false
  // returns.
  if (transport == TN_TRANSPORT_UDP || isRawStream(transport)) return false;
  connection->setTimeout(connectionTimeout_);
  // The request is never read, so nothing tells whether it carried a secret: it is wiped.
  TnByteBlock received = connection->receive();
  received.markSecret();
  if (!received.isPresent() || received.size() == 0) return false;
  TnMessage refusal(kReplyMaxConnections);
  refusal.setVersion(kUnversionedPeer);
  static_cast<void>(reply(refusal, *connection));
  return true;
}

const TnMacaddress& TnDaemon::localMac() {
  // Looked up at the first call only; every later reply reuses it.
  if (!localMacKnown_) {
    localMac_ = findLocalMacAddress();
    localMacKnown_ = true;
  }
  return localMac_;
}

bool TnDaemon::reply(TnMessage& message, TnConnection& connection) {
  message.setMacAddress(localMac());
  const int64_t sent = sendBinary(connection, message);
  // A frame or raw send fails with -1 and is logged. A failed datagram, or a transport that sends
  // nothing, gives 0 and returns false without a log line.
  if (sent < 0) {
    netLogLine(TN_LOG_CATEGORY_ERROR, "ERROR: unable to reply - ", messageOf(connection.error()),
               "\n");
    return false;
  }
  return sent > 0;
}
