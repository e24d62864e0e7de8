/*
 * Keeps a table of endpoints that are recorded first and opened later, each by its transport. A
 * stream slot gets a socket, a bind retried on a budget, its bound name read back and a listen; a
 * datagram slot gets its options, then the same bind. wait watches all live sockets at once for
 * the set's time-out and picks one by mode, and nextConnection turns that pick into a
 * TnConnection. status_ holds the code of the last failure, with the system's text for socket
 * errors. Closing clears live but keeps the handle, and every open path refuses a slot whose
 * socket is not -1.
 */
#include "net/TnEndpointSet.h"

#include "config/TnFlags.h"
#include "core/TnAddress.h"
#include "core/TnErrorTable.h"
#include "net/TnNetLog.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformNet.h"
#include "platform/PlatformSocket.h"

namespace {

// The pause of a wait on a set with no endpoints, so a loop that calls wait does not spin.
constexpr int kEmptyWaitSleep = 1000;
constexpr std::size_t kHostNameSize = 256;

// Keeps the platform's text of the last system error as "ERROR", so it is called right after the
// call that failed.
void setSystemError(TnErr& status, int32_t code) {
  status.setNumber(code).setValue("ERROR", platformLastErrorText().c_str());
}

}  // namespace

TnEndpointSet::TnEndpointSet() { init(); }

TnEndpointSet::TnEndpointSet(int32_t port) : TnEndpointSet(0, port) {}

TnEndpointSet::TnEndpointSet(uint32_t address, int32_t port) {
  init();
  addEndpoint(address, port, TN_TRANSPORT_TCP);
}

TnEndpointSet::~TnEndpointSet() { closeAll(); }

// Every constructor runs this; the bind budget and pause are not reset here and keep their
// defaults until setBindRetry.
void TnEndpointSet::init() {
  timeout_ = kDefaultTimeout;
  backlog_ = kDefaultBacklog;
  open_ = false;
  count_ = 0;
  lastWaitStatus_ = 0;
  startWinsock();
  readHostName();
}

void TnEndpointSet::readHostName() {
  char name[kHostNameSize];
  platformHostName(name, sizeof name);
  hostName_ = name;
}

// Each bind starts again from the full budget, so the new values hold for every bind that begins
// after this call.
void TnEndpointSet::setBindRetry(int32_t budget, int32_t waitMilliseconds) {
  bindBudget_ = budget;
  bindRetryWait_ = waitMilliseconds;
}

// Slots are only ever filled at count_, so the returned count tells the caller whether this one
// was recorded: a full table returns 128, unchanged.
int TnEndpointSet::addEndpoint(uint32_t address, uint32_t group, int32_t port, int32_t transport,
                               int32_t flags) {
  if (count_ >= kMaxEndpoints) return count_;
  Endpoint& slot = slots_[count_];
  slot = Endpoint{};
  slot.address = address;
  slot.group = group;
  slot.port = port;
  slot.transport = transport;
  slot.flags = flags;
  return ++count_;
}

int TnEndpointSet::addEndpoint(uint32_t address, uint32_t group, int32_t port, int32_t transport) {
  return addEndpoint(address, group, port, transport, kFlagOrdinary);
}

int TnEndpointSet::addEndpoint(uint32_t address, int32_t port, int32_t transport) {
  return addEndpoint(address, 0, port, transport, kFlagOrdinary);
}

bool TnEndpointSet::addAndOpen(uint32_t address, uint32_t group, int32_t port, int32_t transport) {
  const int before = count_;
  // An unchanged count means no slot was free, and nothing is opened.
  if (addEndpoint(address, group, port, transport) == before) return false;
  return openAll();
}

bool TnEndpointSet::addAndOpen(uint32_t address, int32_t port, int32_t transport) {
  return addAndOpen(address, 0, port, transport);
}

bool TnEndpointSet::addAndOpen(uint32_t address, int32_t port) {
  return addAndOpen(address, 0, port, TN_TRANSPORT_TCP);
}

bool TnEndpointSet::addAndOpen(int32_t port) { return addAndOpen(0, 0, port, TN_TRANSPORT_TCP); }

// A transport outside the six known ones leaves opened true, so its slot is passed over without a
// socket.
bool TnEndpointSet::openAll() {
  for (int i = 0; i < count_; ++i) {
    bool opened = true;
    switch (slots_[i].transport) {
      case TN_TRANSPORT_TCP:
      case TN_TRANSPORT_RAW_TCP:
        opened = openStream(i);
        break;
      case TN_TRANSPORT_SSL_TCP:
      case TN_TRANSPORT_SSL_RAW_TCP:
        opened = openSslStream(i);
        break;
      case TN_TRANSPORT_UDP:
      case TN_TRANSPORT_MULTICAST_UDP:
        opened = openDatagram(i);
        break;
      default:
        break;
    }
    if (!opened) return false;
  }
  return true;
}

// live follows the handle, so closeSlot later closes only sockets that were really made.
bool TnEndpointSet::createSocket(Endpoint& slot, bool stream) {
  slot.socket = stream ? platformOpenSocket(PlatformSocketKind::kStream, tcpProtocolNumber())
                       : platformOpenSocket(PlatformSocketKind::kDatagram, udpProtocolNumber());
  slot.live = slot.socket >= 0;
  return slot.live;
}

// Binds the slot's socket to its address and port, trying again while the budget lasts.
bool TnEndpointSet::bindWithRetries(Endpoint& slot, int32_t bindCode, const char* waitingText) {
  // The host name is read again before every bind.
  readHostName();
  int32_t budget = bindBudget_;
  // The port is cut to 16 bits, so 65537 would bind port 1.
  while (!platformBind(slot.socket, slot.address, static_cast<uint16_t>(slot.port))) {
    setSystemError(status_, bindCode);
    // With the default budget of 600 the loop gives up at -10: 61 failed binds, 60 pauses of 10
    // seconds, ten minutes in all; a budget of 20 allows three tries.
    budget -= kBindBudgetStep;
    if (budget < 0) return false;
    netLogPrefixedLine(TN_LOG_CATEGORY_INFO, waitingText, static_cast<int>(slot.port), "\n");
    platformSleepMilliseconds(bindRetryWait_);
  }
  return true;
}

// The address and port the system actually bound replace the requested ones, so a requested port 0
// reads back as the one chosen.
bool TnEndpointSet::takeBoundName(Endpoint& slot) {
  uint32_t address = 0;
  uint16_t port = 0;
  if (!platformSocketName(slot.socket, address, port)) {
    setSystemError(status_, TN_ERR_SOCKET_INFO);
    return false;
  }
  slot.address = address;
  slot.port = port;
  return true;
}

// Create, bind, read the name, listen, in that order. A failure at any step leaves the socket made
// and live for closeAll, and because socket is no longer -1 the slot is refused from then on.
// open_ becomes true once any slot opens.
bool TnEndpointSet::openStreamWith(int index, int32_t bindCode) {
  if (!validIndex(index)) return false;
  Endpoint& slot = slots_[index];
  if (slot.socket != -1) return false;
  if (!createSocket(slot, true)) {
    // No system text is kept for a failed create, only the code.
    status_.setNumber(TN_ERR_SERVER_TCP_OPEN);
    return false;
  }
  if (!bindWithRetries(slot, bindCode, "waiting for tcp socket to open up - port: ") ||
      !takeBoundName(slot)) {
    return false;
  }
  if (!platformListen(slot.socket, backlog_)) {
    status_.setNumber(TN_ERR_LISTEN);
    return false;
  }
  open_ = true;
  return true;
}

bool TnEndpointSet::openStream(int index) { return openStreamWith(index, TN_ERR_SERVER_TCP_BIND); }

bool TnEndpointSet::openSslStream(int index) {
  return openStreamWith(index, TN_ERR_SERVER_SSL_BIND);
}

bool TnEndpointSet::openDatagram(int index) {
  if (!validIndex(index)) return false;
  Endpoint& slot = slots_[index];
  // Both a slot made before and a failed create give the udp open error.
  if (slot.socket != -1 || !createSocket(slot, false)) {
    status_.setNumber(TN_ERR_SERVER_UDP_OPEN);
    return false;
  }
  // Failures of these options leave an endpoint that still works for plain datagrams.
  platformSetBroadcast(slot.socket);
  // The shared-port option is set before the bind, since it must be in force when the bind runs.
  if ((slot.flags & kFlagSharedPort) != 0) platformSetSharedPort(slot.socket);
  // A group is joined only on a multicast slot with a non-zero group, on the slot's own address as
  // the interface.
  if (slot.group != 0 && slot.transport == TN_TRANSPORT_MULTICAST_UDP) {
    platformJoinMulticastGroup(slot.socket, slot.group, slot.address);
    platformSetMulticastLoop(slot.socket);
  }
  if (!bindWithRetries(slot, TN_ERR_SERVER_UDP_BIND,
                       "waiting for udp socket to open up - port: ") ||
      !takeBoundName(slot)) {
    return false;
  }
  open_ = true;
  return true;
}

// Fills `ready` for every slot; false when nothing is ready, with `failed` set when the wait
// itself failed. Every live endpoint is watched, however many there are.
bool TnEndpointSet::watchedReady(bool* ready, int32_t milliseconds, bool& failed) const {
  // Slots that are not live are passed as -1. A time-out gives false with failed left false; only
  // kFailed sets it.
  int sockets[kMaxEndpoints];
  for (int i = 0; i < count_; ++i) sockets[i] = slots_[i].live ? slots_[i].socket : -1;
  const PlatformWait result =
      platformWaitReadable(sockets, ready, static_cast<std::size_t>(count_), milliseconds);
  failed = result == PlatformWait::kFailed;
  return result == PlatformWait::kReady;
}

// The lowest index wins within each pass. With mode 1, ready slot 0 flagged 2 and ready slot 3
// flagged 1, the first pass returns 3. With only slot 0 ready, mode 1 finds nothing, since 2 & 1
// is 0, while mode 3 returns 0. The second pass can only find low-priority slots, as the first
// would have returned any other.
int TnEndpointSet::chooseReady(const bool* ready, int mode) const {
  if (mode == kFlagLowPriority) {
    for (int i = 0; i < count_; ++i) {
      if (ready[i] && (slots_[i].flags & kFlagLowPriority) != 0) return i;
    }
    return kWaitNothing;
  }
  for (int i = 0; i < count_; ++i) {
    if (ready[i] && (slots_[i].flags & kFlagLowPriority) == 0) return i;
  }
  for (int i = 0; i < count_; ++i) {
    if (ready[i] && (slots_[i].flags & mode) != 0) return i;
  }
  return kWaitNothing;
}

// lastWaitStatus_ ends as 0 after a pick, or the negative code returned; only a failed wait
// touches status_.
int TnEndpointSet::wait(int mode) {
  if (count_ <= 0) {
    platformSleepMilliseconds(kEmptyWaitSleep);
    return lastWaitStatus_ = kWaitNothing;
  }
  bool ready[kMaxEndpoints] = {};
  bool failed = false;
  if (!watchedReady(ready, timeout_, failed)) {
    if (!failed) return lastWaitStatus_ = kWaitNothing;
    setSystemError(status_, TN_ERR_SELECT);
    return lastWaitStatus_ = kWaitFailed;
  }
  const int chosen = chooseReady(ready, mode);
  // A ready endpoint that mode rejects counts as nothing, the same as a time-out.
  lastWaitStatus_ = chosen >= 0 ? 0 : kWaitNothing;
  return chosen;
}

// A zero wait that changes neither lastWaitStatus_ nor status_, and tests only the flag bits,
// without wait's preference for endpoints that are not low-priority.
bool TnEndpointSet::poll(int mode) const {
  if (count_ <= 0) return false;
  bool ready[kMaxEndpoints] = {};
  bool failed = false;
  if (!watchedReady(ready, 0, failed)) return false;
  for (int i = 0; i < count_; ++i) {
    if (ready[i] && (slots_[i].flags & mode) != 0) return true;
  }
  return false;
}

// Null when wait returns a negative code or an accept fails. Plain tcp and any unknown transport
// are accepted as a plain stream.
std::unique_ptr<TnConnection> TnEndpointSet::nextConnection(int mode) {
  const int index = wait(mode);
  if (index < 0) return nullptr;
  const Endpoint& slot = slots_[index];
  switch (slot.transport) {
    case TN_TRANSPORT_UDP:
    case TN_TRANSPORT_MULTICAST_UDP:
      return acceptDatagram(slot);
    case TN_TRANSPORT_RAW_TCP:
      return acceptRawStream(slot);
    case TN_TRANSPORT_SSL_TCP:
      return acceptSslStream(slot);
    case TN_TRANSPORT_SSL_RAW_TCP:
      return acceptSslRawStream(slot);
    default:
      return acceptStream(slot);
  }
}

// The connection takes the accepted socket, with the peer's address and port as accept gave them;
// a failure keeps only the error code.
std::unique_ptr<TnConnection> TnEndpointSet::acceptWith(const Endpoint& slot, int32_t transport) {
  uint32_t peer = 0;
  uint16_t peerPort = 0;
  const int accepted = platformAccept(slot.socket, peer, peerPort);
  if (accepted < 0) {
    status_.setNumber(TN_ERR_ACCEPT);
    return nullptr;
  }
  auto connection = std::make_unique<TnConnection>(accepted, transport);
  connection->setPeerAddress(TnAddress(peer));
  connection->setPort(peerPort);
  return connection;
}

std::unique_ptr<TnConnection> TnEndpointSet::acceptStream(const Endpoint& slot) {
  return acceptWith(slot, TN_TRANSPORT_TCP);
}

std::unique_ptr<TnConnection> TnEndpointSet::acceptRawStream(const Endpoint& slot) {
  return acceptWith(slot, TN_TRANSPORT_RAW_TCP);
}

std::unique_ptr<TnConnection> TnEndpointSet::acceptSslStream(const Endpoint& slot) {
  return acceptWith(slot, TN_TRANSPORT_SSL_TCP);
}

std::unique_ptr<TnConnection> TnEndpointSet::acceptSslRawStream(const Endpoint& slot) {
  return acceptWith(slot, TN_TRANSPORT_SSL_RAW_TCP);
}

// No accept for datagrams: the connection uses the endpoint's own socket, and a multicast endpoint
// yields a plain udp connection too.
std::unique_ptr<TnConnection> TnEndpointSet::acceptDatagram(const Endpoint& slot) {
  return std::make_unique<TnConnection>(slot.socket, TN_TRANSPORT_UDP);
}

// Out-of-range indexes give 0 here and for address, and -1 for socket.
int32_t TnEndpointSet::port(int index) const { return validIndex(index) ? slots_[index].port : 0; }

uint32_t TnEndpointSet::address(int index) const {
  return validIndex(index) ? slots_[index].address : 0;
}

int TnEndpointSet::socket(int index) const { return validIndex(index) ? slots_[index].socket : -1; }

TnString& TnEndpointSet::transportName(int index, TnString& name) const {
  // An invalid index gives the text for transport code 0.
  name = validIndex(index) ? transportText(slots_[index].transport) : transportText(0);
  return name;
}

// live is cleared before closing, so a second close of the slot does nothing. Failures are only
// logged, and the handle stays in the slot.
void TnEndpointSet::closeSlot(Endpoint& slot, bool shutdownFirst) {
  if (!slot.live) return;
  slot.live = false;
  if (shutdownFirst && !platformShutdownSocket(slot.socket)) {
    netLogPrefixedLine(TN_LOG_CATEGORY_INFO, "ERROR: couldn't shutdown socket.\n");
  }
  if (!platformCloseSocket(slot.socket)) {
    netLogPrefixedLine(TN_LOG_CATEGORY_INFO, "ERROR: couldn't close socket.\n");
  }
}

// Sockets of slots whose open failed part way are closed too; the handles stay in the slots,
// so that no slot opens twice.
bool TnEndpointSet::closeAll() {
  // Always true, and open_ becomes false, whatever the closes reported.
  for (int i = 0; i < count_; ++i) closeSlot(slots_[i], false);
  open_ = false;
  return true;
}

// The same as closeAll, with each socket shut down before it is closed.
bool TnEndpointSet::shutdownAll() {
  for (int i = 0; i < count_; ++i) closeSlot(slots_[i], true);
  open_ = false;
  return true;
}
