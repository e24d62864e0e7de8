#include "net/TnConnection.h"

#include <algorithm>
#include <atomic>

#include "core/TnErrorTable.h"
#include "core/TnPack.h"
#include "net/TnFrame.h"
#include "net/TnLocalAdapter.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformSocket.h"

namespace {

constexpr int64_t kRawChunk = 256;
constexpr int64_t kFirstBodyRoom = int64_t{64} << 10;
constexpr uint32_t kBroadcastAddress = 0xFFFFFFFFu;
constexpr const char* kClosedByPeer = "connection closed by peer";

std::atomic<int32_t> nextConnectionId{1};

int64_t remainingMilliseconds(int64_t deadline) {
  return std::max<int64_t>(deadline - platformMonotonicMilliseconds(), 0);
}

int waitMilliseconds(int64_t deadline) {
  return static_cast<int>(std::min<int64_t>(remainingMilliseconds(deadline), INT32_MAX));
}

// The error code for a frame whose sending stopped after `sent` of its bytes.
int32_t frameSendError(int64_t sent) {
  if (sent < kFrameLengthOffset) return TN_ERR_IMPRINT;
  if (sent < kFrameRawLengthOffset) return TN_ERR_WRITE_COMPRESSED_LENGTH;
  if (sent < kFrameHeaderSize) return TN_ERR_WRITE_LENGTH;
  return TN_ERR_TCP_SEND;
}

}  // namespace

const char* transportText(int32_t transport) {
  switch (transport) {
    case TN_TRANSPORT_TCP:
      return "tcp";
    case TN_TRANSPORT_UDP:
      return "udp";
    case TN_TRANSPORT_RAW_TCP:
      return "raw_tcp";
    case TN_TRANSPORT_SSL_TCP:
      return "ssl_tcp";
    case TN_TRANSPORT_MULTICAST_UDP:
      return "multicast_udp";
    case TN_TRANSPORT_SSL_RAW_TCP:
      return "ssl_raw_tcp";
    default:
      return "unknown";
  }
}

bool isStreamTransport(int32_t transport) {
  return transport == TN_TRANSPORT_TCP || transport == TN_TRANSPORT_RAW_TCP ||
         transport == TN_TRANSPORT_SSL_TCP || transport == TN_TRANSPORT_SSL_RAW_TCP;
}

TnConnection::TnConnection() : id_(nextConnectionId++) { startWinsock(); }

TnConnection::TnConnection(int socket, int32_t transport)
    : id_(nextConnectionId++),
      open_(true),
      transport_(transport),
      socket_(socket),
      ownsSocket_(isStreamTransport(transport)) {
  startWinsock();
}

TnConnection::TnConnection(const TnString& host, int32_t port, int32_t transport)
    : id_(nextConnectionId++), transport_(transport), host_(host), port_(port) {
  startWinsock();
  if (isStreamTransport(transport)) static_cast<void>(connect());
}

TnConnection::~TnConnection() { closeSocket(); }

bool TnConnection::fail(int32_t code) {
  err_.setNumber(code);
  return false;
}

bool TnConnection::failWithSystemError(int32_t code) {
  err_.setValue("ERROR", platformLastErrorText().c_str());
  return fail(code);
}

int64_t TnConnection::failedSend(int32_t code, int64_t result) {
  fail(code);
  return result;
}

TnByteBlock TnConnection::failedReceive(int32_t code) {
  fail(code);
  return TnByteBlock();
}

void TnConnection::closeSocket() {
  if (open_ && ownsSocket_) platformCloseSocket(socket_);
  if (ownsSocket_) socket_ = -1;
  open_ = false;
  pending_ = TnByteBlock();
  pendingAt_ = 0;
  arrivedBytes_ = 0;
}

bool TnConnection::close() {
  closeSocket();
  return true;
}

void TnConnection::setHost(const TnString& host) {
  host_ = host;
  peerAddress_.clear();
}

TnString& TnConnection::transportName(TnString& name) const {
  name = transport_ == TN_TRANSPORT_MULTICAST_UDP ? "unknown" : transportText(transport_);
  return name;
}

int64_t TnConnection::deadlineFromNow() const {
  return platformMonotonicMilliseconds() + std::max(timeout_, 0);
}

bool TnConnection::connect() {
  closeSocket();
  ownsSocket_ = true;
  if (host_.length() == 0) return fail(TN_ERR_NO_HOST_NAME);
  socket_ = platformOpenSocket(PlatformSocketKind::kStream, tcpProtocolNumber());
  if (socket_ < 0) return fail(TN_ERR_TCP_OPEN);
  const TnAddress address =
      isValidDottedAddress(host_) ? TnAddress(host_) : resolveHostAddress(host_);
  if (address.isUnset()) {
    platformCloseSocket(socket_);
    socket_ = -1;
    return fail(TN_ERR_RESOLVE);
  }
  peerAddress_ = address;
  if (!platformConnect(socket_, address.value(), static_cast<uint16_t>(port_))) {
    platformCloseSocket(socket_);
    socket_ = -1;
    return fail(TN_ERR_CONNECT);
  }
  open_ = true;
  return true;
}

int64_t TnConnection::send(const char* bytes, int64_t length) {
  switch (transport_) {
    case TN_TRANSPORT_TCP:
      return sendFramed(bytes, length);
    case TN_TRANSPORT_UDP:
      return sendDatagram(bytes, length);
    case TN_TRANSPORT_RAW_TCP:
      return sendRaw(bytes, length);
    case TN_TRANSPORT_SSL_TCP:
      return sendSsl(bytes, length);
    case TN_TRANSPORT_SSL_RAW_TCP:
      return sendSslRaw(bytes, length);
    default:
      return 0;
  }
}

TnByteBlock TnConnection::receive() {
  switch (transport_) {
    case TN_TRANSPORT_TCP:
      return receiveFramed();
    case TN_TRANSPORT_UDP:
      return receiveDatagram();
    case TN_TRANSPORT_RAW_TCP:
      return receiveRaw();
    case TN_TRANSPORT_SSL_TCP:
      return receiveSsl();
    case TN_TRANSPORT_SSL_RAW_TCP:
      return receiveSslRaw();
    default:
      return TnByteBlock();
  }
}

TnConnection::ReadEnd TnConnection::sendFully(const char* bytes, int64_t count, int64_t deadline,
                                              int64_t& sent) {
  sent = 0;
  while (sent < count) {
    const int64_t result =
        platformSendSome(socket_, bytes + sent, static_cast<size_t>(count - sent));
    if (result > 0) {
      sent += result;
      continue;
    }
    if (result != kPlatformWouldBlock) return ReadEnd::kFailed;
    const PlatformWait wait = platformWaitSocket(socket_, waitMilliseconds(deadline), false);
    if (wait == PlatformWait::kTimedOut) return ReadEnd::kTimedOut;
    if (wait == PlatformWait::kFailed) return ReadEnd::kFailed;
  }
  return ReadEnd::kComplete;
}

TnConnection::ReadEnd TnConnection::readFully(char* at, int64_t count, int64_t deadline,
                                              int64_t& got, int64_t enough) {
  if (enough < 0) enough = count;
  while (got < enough) {
    const int64_t result = receiveSome(at + got, count - got);
    if (result > 0) {
      got += result;
      continue;
    }
    if (result == 0) return ReadEnd::kClosed;
    if (result != kPlatformWouldBlock) return ReadEnd::kFailed;
    const PlatformWait wait = platformWaitSocket(socket_, waitMilliseconds(deadline), true);
    if (wait == PlatformWait::kTimedOut) return ReadEnd::kTimedOut;
    if (wait == PlatformWait::kFailed) return ReadEnd::kFailed;
  }
  return ReadEnd::kComplete;
}

int64_t TnConnection::sendFramed(const char* bytes, int64_t length) {
  if (!open_) return failedSend(TN_ERR_INACTIVE, -1);
  const TnByteBlock frame = encodeFrame(bytes, length, secret_);
  if (!frame.isPresent()) return failedSend(TN_ERR_COMPRESS, -1);
  int64_t sent = 0;
  const ReadEnd end = sendFully(frame.data(), frame.size(), deadlineFromNow(), sent);
  if (end == ReadEnd::kTimedOut) return failedSend(TN_ERR_TCP_SEND_TIMEOUT, -1);
  if (end != ReadEnd::kComplete) {
    failWithSystemError(frameSendError(sent));
    return -1;
  }
  const int64_t body = frame.size() - kFrameHeaderSize;
  bytesTotal_ += body;
  return body;
}

int64_t TnConnection::receiveSome(char* at, int64_t count) {
  const int64_t buffered = pending_.size() - pendingAt_;
  if (buffered <= 0) return platformReceiveSome(socket_, at, static_cast<size_t>(count));
  const int64_t taken = std::min(buffered, count);
  std::copy(pending_.data() + pendingAt_, pending_.data() + pendingAt_ + taken, at);
  pendingAt_ += taken;
  if (pendingAt_ == pending_.size()) {
    pending_ = TnByteBlock();
    pendingAt_ = 0;
  }
  return taken;
}

// The bytes kept belong to a frame not read yet, which may carry a secret: they are always
// wiped as they go. A peer that waits for its answer, as every client does, leaves none.
void TnConnection::keepForLater(const char* bytes, int64_t count) {
  if (count <= 0) return;
  TnByteBlock kept = TnByteBlock::allocate(pending_.size() - pendingAt_ + count);
  if (!kept.isPresent()) return;
  kept.markSecret();
  const int64_t old = pending_.size() - pendingAt_;
  if (old > 0)
    std::copy(pending_.data() + pendingAt_, pending_.data() + pending_.size(), kept.data());
  std::copy(bytes, bytes + count, kept.data() + old);
  pending_ = std::move(kept);
  pendingAt_ = 0;
}

// The header arrives in as many pieces as the network likes; each part is checked as soon as
// it is complete, so a wrong version is reported without waiting for the lengths. The reads ask
// for more than the header, so that a small frame arrives whole in one read.
bool TnConnection::readFrameHeader(int64_t deadline, char* first, int64_t& got, int32_t& compressed,
                                   int32_t& raw) {
  // A frame rarely waits in the socket before it is asked for: wait first, then read.
  if (pending_.size() == 0) {
    const PlatformWait wait = platformWaitSocket(socket_, waitMilliseconds(deadline), true);
    if (wait == PlatformWait::kTimedOut) return fail(TN_ERR_TCP_RECEIVE_TIMEOUT);
    if (wait == PlatformWait::kFailed) return failWithSystemError(TN_ERR_TCP_RECEIVE);
  }
  const int64_t stages[] = {1, kFrameRawLengthOffset, kFrameHeaderSize};
  for (const int64_t stage : stages) {
    const ReadEnd end =
        got >= stage ? ReadEnd::kComplete : readFully(first, kReadAhead, deadline, got, stage);
    if (end == ReadEnd::kTimedOut) return fail(TN_ERR_TCP_RECEIVE_TIMEOUT);
    if (end == ReadEnd::kClosed) {
      if (got == 0) return fail(TN_ERR_BLANK_MESSAGE);
      err_.setValue("ERROR", kClosedByPeer);
      return fail(TN_ERR_TCP_LENGTH);
    }
    if (end == ReadEnd::kFailed) {
      return failWithSystemError(got == 0 ? TN_ERR_TCP_RECEIVE : TN_ERR_TCP_LENGTH);
    }
    if (stage == 1 && !checkFrameVersion(static_cast<unsigned char>(first[0]), err_)) return false;
    if (stage == kFrameRawLengthOffset) {
      compressed = static_cast<int32_t>(readNetLong(first + kFrameLengthOffset));
      if (!checkCompressedLength(compressed, err_)) return false;
    }
  }
  raw = static_cast<int32_t>(readNetLong(first + kFrameRawLengthOffset));
  return checkRawLength(raw, err_);
}

// The body starts with the `early` bytes that came with the header; bytes past its end belong
// to the next message and wait for the next receive. Its memory grows with the bytes that
// arrive, so a length that the peer does not back with bytes costs little. Whether the frame
// carries a secret is known only once it decodes, which a damaged or cut frame never does, so
// every block of the body is wiped as it goes: this costs no more than copying it did.
bool TnConnection::readFrameBody(int64_t length, int64_t deadline, const char* early,
                                 int64_t earlyCount, TnByteBlock& body) {
  int64_t got = std::min(earlyCount, length);
  keepForLater(early + got, earlyCount - got);
  int64_t room = std::min(length, std::max(got, kFirstBodyRoom));
  body = TnByteBlock::allocate(room);
  if (!body.isPresent()) return fail(TN_ERR_NO_MEMORY);
  body.markSecret();
  std::copy(early, early + got, body.data());
  for (;;) {
    const ReadEnd end = readFully(body.data(), room, deadline, got);
    if (end == ReadEnd::kTimedOut) return fail(TN_ERR_TCP_RECEIVE_TIMEOUT);
    if (end != ReadEnd::kComplete) return fail(TN_ERR_TCP_SHORT_READ);
    if (got == length) return true;
    room = std::min(length, room * 2);
    TnByteBlock larger = TnByteBlock::allocate(room);
    if (!larger.isPresent()) return fail(TN_ERR_NO_MEMORY);
    larger.markSecret();
    std::copy(body.data(), body.data() + got, larger.data());
    body = std::move(larger);
  }
}

// The read-ahead holds the start of the frame, body bytes included, and is wiped once the frame
// is read, whatever came of it: a connection held on the heap would otherwise leave them in its
// memory when it goes.
TnByteBlock TnConnection::receiveFramed() {
  if (!open_) return failedReceive(TN_ERR_INACTIVE);
  arrivedBytes_ = 0;
  int64_t got = 0;
  TnByteBlock message = readFrame(got);
  zeroBytes(ahead_, static_cast<size_t>(got));
  return message;
}

TnByteBlock TnConnection::readFrame(int64_t& got) {
  const int64_t deadline = deadlineFromNow();
  int32_t compressed = 0;
  int32_t raw = 0;
  if (!readFrameHeader(deadline, ahead_, got, compressed, raw)) return TnByteBlock();
  TnByteBlock body;
  if (!readFrameBody(compressed, deadline, ahead_ + kFrameHeaderSize, got - kFrameHeaderSize,
                     body)) {
    return TnByteBlock();
  }
  TnByteBlock message = decodeFrameBody(body.data(), compressed, raw, err_);
  if (!message.isPresent()) return message;
  if (secret_) message.markSecret();
  arrivedBytes_ = kFrameHeaderSize + compressed;
  bytesTotal_ += message.size();
  return message;
}

int64_t TnConnection::sendRaw(const char* bytes, int64_t length) {
  if (!open_) return failedSend(TN_ERR_INACTIVE, -1);
  int64_t sent = 0;
  const ReadEnd end = sendFully(bytes, length, deadlineFromNow(), sent);
  bytesTotal_ += sent;
  if (end == ReadEnd::kTimedOut) return failedSend(TN_ERR_RAW_TCP_SEND_TIMEOUT, -1);
  if (end != ReadEnd::kComplete) {
    failWithSystemError(TN_ERR_TCP_SEND);
    return -1;
  }
  return sent;
}

// Makes room for one more chunk after `stored` bytes; the buffer doubles, up to the limit of a
// message.
bool TnConnection::roomForChunk(TnByteBlock& buffer, int64_t stored) {
  if (stored + kRawChunk <= buffer.size()) return true;
  if (buffer.size() * 2 > kMaxRawLength) {
    err_.setValue("LENGTH", TnString(static_cast<int>(stored)));
    return fail(TN_ERR_TCP_TOO_LONG);
  }
  TnByteBlock larger = TnByteBlock::allocate(buffer.size() * 2);
  if (!larger.isPresent()) return fail(TN_ERR_NO_MEMORY);
  larger.markSecret();
  std::copy(buffer.data(), buffer.data() + stored, larger.data());
  buffer = std::move(larger);
  return true;
}

// The first wait takes the time-out; after that the message ends as soon as no byte is ready.
// Bytes that keep coming past the deadline are a time-out, so a stream cannot hold it forever.
// The message is the bytes as they arrived: its blocks, those it outgrew and those of a failed
// receive, are wiped as they go.
TnByteBlock TnConnection::receiveRaw() {
  if (!open_) return failedReceive(TN_ERR_INACTIVE);
  arrivedBytes_ = 0;
  TnByteBlock buffer = TnByteBlock::allocate(kRawChunk);
  if (!buffer.isPresent()) return failedReceive(TN_ERR_NO_MEMORY);
  buffer.markSecret();
  const int64_t deadline = deadlineFromNow();
  int64_t stored = 0;
  bool first = true;
  while (pending_.size() > 0 || platformWaitSocket(socket_, first ? waitMilliseconds(deadline) : 0,
                                                   true) == PlatformWait::kReady) {
    if (!first && remainingMilliseconds(deadline) == 0) {
      return failedReceive(TN_ERR_TCP_RECEIVE_TIMEOUT);
    }
    if (!roomForChunk(buffer, stored)) return TnByteBlock();
    const int64_t got = receiveSome(buffer.data() + stored, kRawChunk);
    if (got == kPlatformWouldBlock) continue;
    if (got <= 0) break;
    stored += got;
    first = false;
  }
  buffer.shorten(stored);
  bytesTotal_ += stored;
  arrivedBytes_ = stored;
  return buffer;
}

int64_t TnConnection::sendSsl(const char*, int64_t) { return 0; }

int64_t TnConnection::sendSslRaw(const char*, int64_t) { return 0; }

TnByteBlock TnConnection::receiveSsl() {
  if (!open_) fail(TN_ERR_INACTIVE);
  return TnByteBlock();
}

TnByteBlock TnConnection::receiveSslRaw() { return receiveSsl(); }

bool TnConnection::openDatagramSocket() {
  socket_ = platformOpenSocket(PlatformSocketKind::kDatagram, udpProtocolNumber());
  if (socket_ < 0) return fail(TN_ERR_UDP_OPEN);
  platformStampArrivals(socket_);
  open_ = true;
  ownsSocket_ = true;
  return true;
}

// A socket for a named host listens on any address; one for broadcasts on the local adapter's.
void TnConnection::bindDatagramSocket() {
  uint32_t local = 0;
  if (host_.length() == 0) {
    platformSetBroadcast(socket_);
    const TnAddress adapter = localIpAddress();
    if (!adapter.isUnset()) local = adapter.value();
  }
  if (!platformBind(socket_, local, 0)) failWithSystemError(TN_ERR_UDP_BIND);
}

bool TnConnection::datagramDestination(uint32_t& address) {
  if (!peerAddress_.isUnset()) {
    address = peerAddress_.value();
    return true;
  }
  TnAddress found(kBroadcastAddress);
  if (host_.length() != 0) {
    found = isValidDottedAddress(host_) ? TnAddress(host_) : resolveHostAddress(host_);
    if (found.isUnset()) {
      closeSocket();
      socket_ = -1;
      return fail(TN_ERR_RESOLVE);
    }
  }
  peerAddress_ = found;
  address = found.value();
  return true;
}

int64_t TnConnection::sendDatagram(const char* bytes, int64_t length) {
  const TnByteBlock datagram = encodeDatagram(bytes, length, secret_);
  if (!datagram.isPresent()) return failedSend(TN_ERR_NO_MEMORY, 0);
  if (socket_ < 0) {
    if (!openDatagramSocket()) return 0;
    bindDatagramSocket();
  }
  uint32_t address = 0;
  if (!datagramDestination(address)) return 0;
  const int64_t sent =
      platformSendTo(socket_, datagram.data(), static_cast<size_t>(datagram.size()), address,
                     static_cast<uint16_t>(port_));
  if (sent != datagram.size()) {
    failWithSystemError(TN_ERR_UDP_SEND);
    return 0;
  }
  bytesTotal_ += length;
  return length;
}

TnByteBlock TnConnection::receiveDatagram() { return receiveDatagrams(nullptr, deadlineFromNow()); }

TnByteBlock TnConnection::receiveDatagramTaken(const DatagramTake& take) {
  return receiveDatagrams(&take, deadlineFromNow());
}

TnByteBlock TnConnection::receiveDatagramTaken(const DatagramTake& take, int64_t deadline) {
  return receiveDatagrams(&take, deadline);
}

// Whether a datagram carries a secret is known only once its reader has it, and a damaged one
// never gets there: the bytes that arrived are wiped as soon as the body is out of them. One
// buffer serves every datagram of the wait, and each is wiped before the next arrives in it. A
// wait for answers drops what it rejects without a trace: its fault is not the connection's error.
TnByteBlock TnConnection::receiveDatagrams(const DatagramTake* take, int64_t deadline) {
  arrivedBytes_ = 0;
  TnByteBlock buffer = TnByteBlock::allocate(kMaxDatagramSize);
  if (!buffer.isPresent()) return failedReceive(TN_ERR_UDP_NO_MEMORY);
  if (socket_ < 0 && !openDatagramSocket()) return TnByteBlock();
  for (;;) {
    uint32_t from = 0;
    uint16_t fromPort = 0;
    const int64_t got = readDatagram(buffer.data(), deadline, from, fromPort);
    if (got < 0) return TnByteBlock();
    TnErr dropped;
    TnByteBlock body = decodeDatagram(buffer.data(), got, take == nullptr ? err_ : dropped);
    zeroBytes(buffer.data(), static_cast<size_t>(got));
    if (body.isPresent()) {
      if (takeDatagram(body, got, TnAddress(from), fromPort, take)) return body;
    } else if (take == nullptr) {
      return body;
    }
  }
}

bool TnConnection::takeDatagram(TnByteBlock& body, int64_t size, const TnAddress& from,
                                uint16_t fromPort, const DatagramTake* take) {
  if (secret_) body.markSecret();
  const TnAddress peer = peerAddress_;
  const int32_t port = port_;
  peerAddress_ = from;
  port_ = fromPort;
  arrivedBytes_ = size;
  if (take == nullptr || (*take)(body)) {
    bytesTotal_ += body.size();
    return true;
  }
  peerAddress_ = peer;
  port_ = port;
  arrivedBytes_ = 0;
  return false;
}

// Datagrams that keep coming end the wait at its deadline, as silence does: the first to arrive
// after it ends the wait, and those that arrived before it are as many as the socket holds.
int64_t TnConnection::readDatagram(char* into, int64_t deadline, uint32_t& from,
                                   uint16_t& fromPort) {
  int64_t got = kPlatformWouldBlock;
  while (got == kPlatformWouldBlock) {
    const bool late = platformMonotonicMilliseconds() > deadline;
    int64_t arrived = 0;
    if (platformWaitSocket(socket_, waitMilliseconds(deadline), true) != PlatformWait::kReady ||
        (late && platformNextArrival(socket_, arrived) && arrived > deadline)) {
      fail(TN_ERR_UDP_RECEIVE_TIMEOUT);
      return -1;
    }
    got = platformReceiveFrom(socket_, into, kMaxDatagramSize, from, fromPort);
  }
  if (got < 0) failWithSystemError(TN_ERR_UDP_RECEIVE);
  return got;
}

bool waitSocket(int socket, int32_t milliseconds, int mode) {
  return platformWaitSocket(socket, milliseconds, mode == 1) != PlatformWait::kReady;
}
