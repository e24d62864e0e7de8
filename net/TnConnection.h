// One network conversation: a socket with its transport, host, port, time-out, peer address,
// last error and byte count. It sends and receives whole messages in the forms of TnFrame.h
// (compressed TCP frames, UDP datagrams) and as raw bytes, and never looks at what the bytes
// mean. It owns its socket, except a datagram socket lent by a listening endpoint.
//
// Every wait of one send or receive shares one deadline, the connection's time-out from the
// start of the call, so a peer that drips a byte at a time cannot hold it longer. A failure
// sets one code in the connection's error record and returns the operation's failure value;
// the connection prints nothing.
//
// A connection does not know whether a message it received carried a secret, and a frame that
// fails to decode never tells: so the bytes as they arrived (a frame's read-ahead and compressed
// body, a datagram, raw bytes) are always wiped before their memory is freed or used again,
// whatever came of the receive. The message handed over is the caller's; the caller that read a
// secret from it says so (holdSecret), and from then on, as for a connection told before it
// sends, the frames it builds and the messages it receives are wiped too.
#pragma once

#include <cstdint>
#include <functional>

#include "core/TnAddress.h"
#include "core/TnBase.h"
#include "core/TnErr.h"
#include "core/TnString.h"
#include "net/TnByteBlock.h"

// Transport codes, shared with the listening endpoints (TnEndpointSet.h).
enum TnTransport : int32_t {
  TN_TRANSPORT_TCP = 1,
  TN_TRANSPORT_UDP = 2,
  TN_TRANSPORT_RAW_TCP = 4,
  TN_TRANSPORT_SSL_TCP = 5,
  TN_TRANSPORT_MULTICAST_UDP = 6,
  TN_TRANSPORT_SSL_RAW_TCP = 7,
};

// "tcp", "udp", "raw_tcp", "ssl_tcp", "multicast_udp", "ssl_raw_tcp"; "unknown" for any other.
const char* transportText(int32_t transport);
// True for the transports that run over a stream socket: tcp, raw_tcp and the two ssl kinds.
bool isStreamTransport(int32_t transport);

class TnConnection : public TnBase {
 public:
  static constexpr int32_t kDefaultTimeout = 30000;

  // Transport tcp, no host, port 0, not open.
  TnConnection();
  // Adopts a socket accepted or shared by a listening endpoint: open, and owning it for the
  // stream transports only.
  TnConnection(int socket, int32_t transport);
  // Stream transports connect at once; the caller tests isOpen and reads error for the reason.
  TnConnection(const TnString& host, int32_t port, int32_t transport);
  TnConnection(const TnConnection&) = delete;
  TnConnection& operator=(const TnConnection&) = delete;
  ~TnConnection() override;

  // The transport code.
  int typeCode() const override { return transport_; }

  // Opens a stream socket to host and port; not bounded by the time-out.
  [[nodiscard]] bool connect();
  // By transport: the bytes sent (a frame counts its compressed body), or the failure value: -1
  // for frame and raw sends, 0 for datagrams. Other transports send nothing and return 0.
  [[nodiscard]] int64_t send(const char* bytes, int64_t length);
  // By transport: one message, or an absent block. Other transports return an absent block.
  [[nodiscard]] TnByteBlock receive();
  // Closes the socket when it is open and owned; always true.
  bool close();

  // The operations `send` and `receive` choose from.
  [[nodiscard]] int64_t sendFramed(const char* bytes, int64_t length);
  [[nodiscard]] int64_t sendDatagram(const char* bytes, int64_t length);
  [[nodiscard]] int64_t sendRaw(const char* bytes, int64_t length);
  // The ssl kinds carry no encryption and exchange nothing.
  [[nodiscard]] int64_t sendSsl(const char* bytes, int64_t length);
  [[nodiscard]] int64_t sendSslRaw(const char* bytes, int64_t length);
  [[nodiscard]] TnByteBlock receiveFramed();
  [[nodiscard]] TnByteBlock receiveDatagram();
  // Judges the body of a datagram that came: true takes it. The peer address, port and
  // arrivedBytes are the datagram's while it runs.
  using DatagramTake = std::function<bool(TnByteBlock& body)>;
  // The first datagram that arrives within the time-out and whose body `take` takes: one that
  // fails the datagram's checks, or whose body `take` refuses, is wiped and dropped, and the wait
  // goes on for what is left of the time-out, so that stray bytes neither end a wait nor lengthen
  // it; absent with a time-out when none was taken. Every datagram that arrived within the wait is
  // read and judged, however long the ones before it took: the system stamps each arrival, and
  // past the deadline the wait reads on until the next datagram arrived after it, which stays in
  // the socket. A dropped datagram changes nothing of the connection: only the one taken sets the
  // peer and port that later sends go to, the byte count and arrivedBytes, and none sets the
  // error. For a peer that waits for answers; a listening endpoint reads one datagram at a time
  // (receive).
  [[nodiscard]] TnByteBlock receiveDatagramTaken(const DatagramTake& take);
  // The same with a wait that ends at `deadline`, in the milliseconds of
  // platformMonotonicMilliseconds, instead of the time-out from now.
  [[nodiscard]] TnByteBlock receiveDatagramTaken(const DatagramTake& take, int64_t deadline);
  // Bytes until none are ready at once after the last chunk; present and empty when nothing
  // came within the time-out.
  [[nodiscard]] TnByteBlock receiveRaw();
  [[nodiscard]] TnByteBlock receiveSsl();
  [[nodiscard]] TnByteBlock receiveSslRaw();

  // The end of a wait that starts now and lasts the time-out, in the milliseconds of
  // platformMonotonicMilliseconds.
  int64_t deadlineFromNow() const;

  int32_t id() const { return id_; }
  int socket() const { return socket_; }
  int socketHandle() const { return socket_; }
  bool isOpen() const { return open_; }
  int64_t bytesTotal() const { return bytesTotal_; }
  int32_t timeout() const { return timeout_; }
  void setTimeout(int32_t milliseconds) { timeout_ = milliseconds; }
  const TnErr& error() const { return err_; }
  TnAddress peerAddress() const { return peerAddress_; }
  void setPeerAddress(const TnAddress& address) { peerAddress_ = address; }
  int32_t port() const { return port_; }
  void setPort(int32_t port) { port_ = port; }
  const TnString& host() const { return host_; }
  // Also forgets the peer address, so that the next datagram goes to the new host, or to the
  // broadcast address for an empty one.
  void setHost(const TnString& host);
  int32_t transportType() const { return transport_; }
  // The transport's name; a connection never carries multicast_udp, so 6 is "unknown" here.
  TnString& transportName(TnString& name) const;
  int32_t messageId() const { return messageId_; }
  void setMessageId(int32_t id) { messageId_ = id; }
  // The conversation carries a secret: the frames it builds from now on are compressed by a
  // stream of their own and wiped, and so are the messages it receives.
  void holdSecret() { secret_ = true; }
  bool holdsSecret() const { return secret_; }
  // The bytes that carried the last message received: a frame's header and compressed body, a
  // datagram or the raw bytes; 0 before the first or after a failed receive.
  int64_t arrivedBytes() const { return arrivedBytes_; }

 private:
  enum class ReadEnd { kComplete, kClosed, kFailed, kTimedOut };

  // What the first read of a frame asks for: the header and, for most messages, the whole body.
  static constexpr int64_t kReadAhead = 4096;

  void closeSocket();
  bool fail(int32_t code);
  bool failWithSystemError(int32_t code);
  int64_t failedSend(int32_t code, int64_t result);
  TnByteBlock failedReceive(int32_t code);
  bool openDatagramSocket();
  void bindDatagramSocket();
  bool datagramDestination(uint32_t& address);
  // The body of the first datagram that arrives by the deadline, holds one and is taken by
  // `take`. Without `take`, a rejected datagram ends the receive with its error.
  TnByteBlock receiveDatagrams(const DatagramTake* take, int64_t deadline);
  // Offers a datagram's body to `take` (none takes every body), the sender and size standing as
  // the connection's while it judges. True when taken: they stay, and the body counts. A body
  // refused leaves the connection as it was.
  bool takeDatagram(TnByteBlock& body, int64_t size, const TnAddress& from, uint16_t fromPort,
                    const DatagramTake* take);
  // Waits until the deadline for a datagram and reads it into the `kMaxDatagramSize` bytes at
  // `into`: its size, or a negative value with the error set. Past the deadline, it reads only a
  // datagram that arrived by it.
  int64_t readDatagram(char* into, int64_t deadline, uint32_t& from, uint16_t& fromPort);
  // Reads into the `count` bytes at `at` (`got` counts those already there) until at least
  // `enough` of them (all, when negative) have come or the read ends otherwise.
  ReadEnd readFully(char* at, int64_t count, int64_t deadline, int64_t& got, int64_t enough = -1);
  // Sends all bytes before the deadline; `sent` counts what went.
  ReadEnd sendFully(const char* bytes, int64_t count, int64_t deadline, int64_t& sent);
  // Without waiting: bytes read ahead by an earlier receive, else bytes from the socket.
  int64_t receiveSome(char* at, int64_t count);
  // Keeps bytes that arrived past the end of a frame for the next receive.
  void keepForLater(const char* bytes, int64_t count);
  // A frame's message; `got` counts the bytes read into the read-ahead.
  TnByteBlock readFrame(int64_t& got);
  bool readFrameHeader(int64_t deadline, char* first, int64_t& got, int32_t& compressed,
                       int32_t& raw);
  bool readFrameBody(int64_t length, int64_t deadline, const char* early, int64_t earlyCount,
                     TnByteBlock& body);
  bool roomForChunk(TnByteBlock& buffer, int64_t stored);

  int32_t id_;
  bool open_ = false;
  int32_t transport_ = TN_TRANSPORT_TCP;
  TnString host_;
  int32_t port_ = 0;
  int32_t timeout_ = kDefaultTimeout;
  TnAddress peerAddress_;
  int32_t messageId_ = 0;
  TnErr err_;
  int socket_ = -1;
  bool ownsSocket_ = false;
  int64_t bytesTotal_ = 0;
  // Bytes of the stream read past the end of the last frame, from `pendingAt_` on.
  TnByteBlock pending_;
  int64_t pendingAt_ = 0;
  bool secret_ = false;
  // The size of the last message as it arrived.
  int64_t arrivedBytes_ = 0;
  // The start of the frame being received: its header and the first bytes of its body.
  char ahead_[kReadAhead];
};

// Waits on one socket: mode 1 until it is readable, any other mode until it is writable. True
// when the wait timed out or failed, false when the socket is ready.
[[nodiscard]] bool waitSocket(int socket, int32_t milliseconds, int mode);
