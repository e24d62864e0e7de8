// The client connection object through which every request reaches a supervisor or a worker.
// A request function builds one for a single call: it reads the client configuration when it
// is built, opens a fresh connection for every exchange, stamps the sender's identity into each
// envelope it sends (user, domain, MAC address, farm domain and region), and keeps the outcome
// of the last exchange (its error record, whether the server refused it as full, the peer).
//
// A client chooses the supervisor itself when it has no target host: it walks the configured
// supervisors from a random start, follows a redirect once, then tries the supervisor of the
// user's cache file and finally discovers one by broadcast (TnClientSupervisors.cpp).
//
// The caller owns every message; the client stamps the ones it sends and fills the replies. A
// refusal (reply tag 5) or an empty answer (tag 0) costs the calling thread a random back-off
// of 1 to 10 seconds (1 to 20 after a broadcast request) before the call fails. Every failure
// writes one "ERROR: " line to the process's log, and no call throws.
#pragma once

#include <cstdint>
#include <functional>

#include "config/TnClientConfig.h"
#include "config/TnDomain.h"
#include "config/TnHostName.h"
#include "core/TnBase.h"
#include "core/TnBaseList.h"
#include "core/TnErr.h"
#include "core/TnMessage.h"
#include "core/TnString.h"
#include "net/TnByteBlock.h"

class TnConnection;

// Reply tags that the client acts on itself; every other tag is an answer for the caller.
enum TnClientReplyTag : int32_t {
  TN_REPLY_NONE = 0,             // the tag of a newly made message: nothing was answered
  TN_REPLY_MAX_CONNECTIONS = 5,  // the server turned the connection away: it is full
  TN_REPLY_REDIRECT = 7,         // ask the supervisor that the answer's host name names
};

// Requests of supervisor selection.
enum TnSupervisorRequest : int32_t {
  TN_REQUEST_DISCOVER_SUPERVISOR = 401,  // a TnDomain; supervisors of that domain answer
  TN_REQUEST_DOMAIN = 402,               // no content; answered with the farm's TnDomain
};

// The answers of a broadcast query, in the order they arrived; the list owns them.
using TnMessageList = TnBaseList<TnMessage>;

class TnClient : public TnBase {
 public:
  static constexpr int kTypeCode = 74;
  static constexpr int32_t kDefaultTimeout = 30000;
  // Each datagram of a broadcast waits this long for an answer, and is sent at most this often.
  static constexpr int32_t kBroadcastWait = 5000;
  static constexpr int kBroadcastSends = 6;
  // The most answers one broadcast query keeps. A network segment holds a few supervisors, and
  // discovery takes at most one answer in each of its 100 rounds; a query takes as many, so that
  // a host answering without end holds the caller to 100 answers' records (each within what its
  // datagram allows) rather than to all the memory there is.
  static constexpr int kBroadcastAnswers = 100;
  // The back-off spans in seconds: after a refusal or an empty answer, and after an empty
  // answer to a broadcast request.
  static constexpr int kBackOffSpan = 10;
  static constexpr int kBroadcastBackOffSpan = 20;

  // No target host, no domain override, time-out 30000 ms; the configuration is read now.
  TnClient();
  TnClient(const TnClient&) = delete;
  TnClient& operator=(const TnClient&) = delete;
  ~TnClient() override = default;

  int typeCode() const override { return kTypeCode; }
  // "TnClient".
  virtual TnString& className(TnString& name) const;

  // The target host; empty lets the client choose the supervisor.
  void setHost(const TnString& host) { host_ = host; }
  const TnString& host() const { return host_; }
  // The farm domain stamped into envelopes instead of the configured one, when not empty.
  void setDomain(const TnString& domain) { domainOverride_ = domain; }
  const TnString& domainOverride() const { return domainOverride_; }
  // Milliseconds that each wait of a later request may take.
  void setTimeout(int32_t milliseconds) { timeout_ = milliseconds; }
  int32_t timeout() const { return timeout_; }
  // How long each broadcast waits for answers after a send (kBroadcastWait unless set).
  void setBroadcastWait(int32_t milliseconds) { broadcastWait_ = milliseconds; }

  // True when the last request or broadcast request was refused with reply tag 5.
  bool maxConnectionsHit() const { return maxConnections_; }
  // The transport error of the last failed exchange.
  const TnErr& lastError() const { return err_; }
  // The host of the last request or one-way message.
  const TnString& lastPeer() const { return lastPeer_; }
  TnClientConfig& config() { return config_; }
  const TnClientConfig& config() const { return config_; }
  TnHostNameList& supervisorList() { return config_.supervisors(); }
  // client_logpath, else supervisor_logpath.
  const TnString& logPath() const { return config_.clientLogpath(); }

  // Exchanges with one host. `request` sends a framed TCP request and reads the framed reply;
  // it succeeds on any reply tag but 0 and 5 (a redirect, 7, too). A reply that would make more
  // records than the bytes that carried it allow (readMemoryForArrived) fails with error 43 and
  // leaves no record in `reply`. An empty host fails at once, changing nothing but the
  // max-connections flag.
  [[nodiscard]] bool request(const TnString& host, int32_t port, TnMessage& message,
                             TnMessage& reply);
  // One framed message, no reply read; the connection keeps its default time-out.
  bool send(const TnString& host, int32_t port, TnMessage& message);
  // One datagram to the host, or to the broadcast address.
  bool sendDatagram(const TnString& host, int32_t port, TnMessage& message);
  bool broadcastDatagram(int32_t port, TnMessage& message);
  // Broadcasts until answers come, then appends every answer (but those of tag 0 and 5) to the
  // list until a wait passes with none; true when the list then holds at least one message. A
  // datagram that holds no message (whose frame or body does not decode whole) is dropped and
  // its wait goes on for the time it has left; a message of tag 0 is an answer, skipped. The
  // call ends by a deadline fixed when it starts, the sends' waits together and one more,
  // however long answers keep coming; it keeps at most kBroadcastAnswers of them, and when more
  // come it stops there with one "WARNING: " line.
  [[nodiscard]] bool broadcastQuery(int32_t port, TnMessage& message, TnMessageList& answers);
  // Broadcasts until one answer comes and puts it in the reply in place of what the reply held;
  // a datagram that holds no message is dropped, as in a query, and costs no back-off.
  [[nodiscard]] bool broadcastRequest(int32_t port, TnMessage& request, TnMessage& reply);

  // The same with the configured worker port.
  [[nodiscard]] bool requestWorker(const TnString& host, TnMessage& message, TnMessage& reply);
  bool sendToWorker(const TnString& host, TnMessage& message);
  bool sendDatagramToWorker(const TnString& host, TnMessage& message);

  // To the target host when one is set, else to the supervisor that selection finds, at the
  // supervisor port or the secondary (sub) port. The "At" forms ask `host` first and select
  // only when that exchange fails; a redirect from `host` is not followed.
  [[nodiscard]] bool requestSupervisor(TnMessage& message, TnMessage& reply);
  [[nodiscard]] bool requestSupervisorSub(TnMessage& message, TnMessage& reply);
  [[nodiscard]] bool requestSupervisorAt(const TnString& host, TnMessage& message,
                                         TnMessage& reply);
  [[nodiscard]] bool requestSupervisorSubAt(const TnString& host, TnMessage& message,
                                            TnMessage& reply);
  bool sendDatagramToSupervisor(TnMessage& message);
  bool sendDatagramToSupervisorSub(TnMessage& message);
  bool sendToSupervisor(TnMessage& message);

  // One request to every listed supervisor with a time-out of 4 ms: a notification that waits
  // for no answer. False only when no supervisor is listed.
  bool requestAllSupervisors(TnMessage& message, TnMessage& reply);
  // The listed supervisors when there are any and `force` is false; otherwise appends to
  // `found` every supervisor that answers 100 rounds of discovery datagrams (to the broadcast
  // address and to each listed supervisor), each address once.
  bool discoverSupervisors(TnHostNameList& found, bool force);
  // Asks a supervisor for the farm's domain record, when no domain is configured or set; it then
  // becomes the domain override.
  [[nodiscard]] bool queryDomain(TnDomain& domain);

 private:
  enum class Delivery { kRequest, kSend, kDatagram };
  // One supervisor operation: how it delivers, to which port, and its messages.
  struct Operation {
    Delivery delivery;
    int32_t port;
    TnMessage& message;
    TnMessage* reply;  // request operations only
  };
  // Called with a supervisor's host and port; true ends a walk.
  using SupervisorVisit = std::function<bool(const TnString& host, int32_t port)>;

  void stamp(TnMessage& message) const;
  void backOff(int span) const;
  bool failWith(const TnConnection& connection);
  // Writes "ERROR: unable to " what, host and the connection's error.
  bool failLogged(const TnConnection& connection, const TnString& what, const TnString& host);
  // Writes "ERROR: " and the error, which becomes the client's.
  bool failBroadcast(const TnErr& err);
  // Error 43 with the answer's length, and its line.
  bool failOverBound(const TnByteBlock& answer, const TnString& host);
  // True for an answer the caller reads; false, after the back-off, for tags 0 and 5.
  bool judgeReply(const TnMessage& reply, const TnConnection& connection, const TnString& host);
  bool sendOneWay(const TnString& host, int32_t port, int32_t transport, TnMessage& message);
  // Clears the max-connections flag, stamps and packs the message once, and broadcasts it until
  // a message comes back (receiveMessageDatagram) or the sends run out: true with the message in
  // `answer`, or false (`sendFailed` tells a failed send, whose line is written, from silence).
  bool broadcastUntilAnswered(TnConnection& connection, TnMessage& message, TnMessage& answer,
                              bool& sendFailed);
  // The next message into `answer` that arrives within a broadcast's wait and by the deadline
  // (monotonic milliseconds); false, with the connection's time-out error, when none did.
  bool receiveBefore(TnConnection& connection, int64_t deadline, TnMessage& answer);

  // Supervisor selection (TnClientSupervisors.cpp).
  bool selectSupervisor(const Operation& operation, const TnString* first);
  bool deliver(const Operation& operation, const TnString& host, int32_t port);
  // The outcome of a delivery that succeeded: a request answered with a redirect asks the host
  // it names once more, at the operation's port.
  bool settle(const Operation& operation);
  bool discoverAndDeliver(const Operation& operation);
  // Visits every listed supervisor once from a random start, wrapping, until a visit returns
  // true; true when one did.
  bool walkSupervisors(int32_t defaultPort, const SupervisorVisit& visit);
  static int walkStart(int count);
  bool nothingConfigured() const;
  bool sendDiscovery(TnConnection& connection, const TnString& host, const char* bytes,
                     int64_t length);
  bool discoveryRound(TnConnection& connection, const char* bytes, int64_t length,
                      TnHostNameList& found);

  TnString host_;
  TnString domainOverride_;
  TnClientConfig config_;
  int32_t timeout_ = kDefaultTimeout;
  int32_t broadcastWait_ = kBroadcastWait;
  bool maxConnections_ = false;
  TnString lastPeer_;
  TnErr err_;
};

// The seconds of a back-off over `span`: 1 + the draw × span / 32768, so 1 to `span` with equal
// weight for a draw of 0 to 32767.
[[nodiscard]] int backOffSeconds(int draw, int span);
