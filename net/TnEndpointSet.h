// The server side's socket layer: a fixed table of up to 128 listening endpoints (stream
// listeners and datagram sockets), opened once each, waited on together, and turned into a
// TnConnection when one becomes ready. The set owns the endpoints' sockets; a connection it
// hands out belongs to the caller (a datagram connection borrows its endpoint's socket).
//
// Slots are never removed or reordered, and a slot opens at most once in the set's life:
// closing does not make it openable again. An owner that needs its endpoints back builds a new
// set. Addresses are IPv4 in host byte order, 0 for any.
#pragma once

#include <cstdint>
#include <memory>

#include "core/TnBase.h"
#include "core/TnErr.h"
#include "core/TnString.h"
#include "net/TnConnection.h"

class TnEndpointSet : public TnBase {
 public:
  static constexpr int kTypeCode = 85;
  static constexpr int kMaxEndpoints = 128;
  static constexpr int32_t kDefaultTimeout = 30000;
  static constexpr int32_t kDefaultBacklog = 255;
  // Endpoint flags: every shorter add form records an ordinary endpoint.
  static constexpr int32_t kFlagOrdinary = 1;
  static constexpr int32_t kFlagLowPriority = 2;
  // A datagram endpoint whose port other sockets with the same flag may bind too, so that
  // several servers on one host each take the broadcasts sent to it.
  static constexpr int32_t kFlagSharedPort = 4;
  // Results of wait besides an index.
  static constexpr int kWaitFailed = -1;
  static constexpr int kWaitNothing = -2;
  // A bind that fails is tried again while its budget lasts: 600, less 10 per failure, with a
  // pause of 10 seconds between tries.
  static constexpr int32_t kBindBudget = 600;
  static constexpr int32_t kBindBudgetStep = 10;
  static constexpr int32_t kBindRetryWait = 10000;

  TnEndpointSet();
  // One tcp endpoint on any address (or on `address`) with the port; nothing is opened.
  explicit TnEndpointSet(int32_t port);
  TnEndpointSet(uint32_t address, int32_t port);
  TnEndpointSet(const TnEndpointSet&) = delete;
  TnEndpointSet& operator=(const TnEndpointSet&) = delete;
  ~TnEndpointSet() override;

  int typeCode() const override { return kTypeCode; }

  // Records a slot without opening it and returns the count; with all 128 slots in use nothing
  // is recorded and the count stays.
  int addEndpoint(uint32_t address, uint32_t group, int32_t port, int32_t transport, int32_t flags);
  int addEndpoint(uint32_t address, uint32_t group, int32_t port, int32_t transport);
  int addEndpoint(uint32_t address, int32_t port, int32_t transport);
  // Adds an ordinary endpoint and opens the set (openAll); false too when no slot is free.
  [[nodiscard]] bool addAndOpen(uint32_t address, uint32_t group, int32_t port, int32_t transport);
  [[nodiscard]] bool addAndOpen(uint32_t address, int32_t port, int32_t transport);
  [[nodiscard]] bool addAndOpen(uint32_t address, int32_t port);
  [[nodiscard]] bool addAndOpen(int32_t port);

  // Opens every slot in order by its transport, skipping unknown ones; false at the first that
  // fails, the later ones left unopened.
  [[nodiscard]] bool openAll();
  [[nodiscard]] bool openStream(int index);
  // The ssl kinds listen like plain streams; only their bind error code differs.
  [[nodiscard]] bool openSslStream(int index);
  [[nodiscard]] bool openDatagram(int index);

  // The index of a ready endpoint, kWaitFailed, or kWaitNothing (time-out, or nothing ready
  // that `mode` accepts). Mode 2 takes only low-priority endpoints; any other mode prefers
  // endpoints without the low-priority flag, then those whose flags share a bit with `mode`.
  [[nodiscard]] int wait(int mode);
  // True when an endpoint whose flags share a bit with `mode` is ready now.
  [[nodiscard]] bool poll(int mode) const;
  // A connection for the endpoint that wait(mode) chose, or null.
  [[nodiscard]] std::unique_ptr<TnConnection> nextConnection(int mode);

  int count() const { return count_; }
  int lastWaitStatus() const { return lastWaitStatus_; }
  // After opening, the bound port and address (a requested port 0 becomes the chosen one).
  int32_t port(int index) const;
  uint32_t address(int index) const;
  int socket(int index) const;
  TnString& transportName(int index, TnString& name) const;
  const TnString& hostName() const { return hostName_; }
  const TnErr& status() const { return status_; }
  bool isOpen() const { return open_; }
  void setTimeout(int32_t milliseconds) { timeout_ = milliseconds; }
  int32_t timeout() const { return timeout_; }
  // The retry budget and pause of binds; owners that cannot wait ten minutes for a port lower
  // them.
  void setBindRetry(int32_t budget, int32_t waitMilliseconds);

  // Close (or shut down and close) every endpoint's socket; true.
  bool closeAll();
  bool shutdownAll();

 private:
  struct Endpoint {
    int32_t port = 0;
    uint32_t address = 0;
    uint32_t group = 0;
    int socket = -1;
    int32_t transport = TN_TRANSPORT_TCP;
    int32_t flags = kFlagOrdinary;
    // The socket was made and is not yet closed.
    bool live = false;
  };

  void init();
  void readHostName();
  bool validIndex(int index) const { return index >= 0 && index < count_; }
  bool createSocket(Endpoint& slot, bool stream);
  bool bindWithRetries(Endpoint& slot, int32_t bindCode, const char* waitingText);
  bool takeBoundName(Endpoint& slot);
  bool openStreamWith(int index, int32_t bindCode);
  int chooseReady(const bool* ready, int mode) const;
  bool watchedReady(bool* ready, int32_t milliseconds, bool& failed) const;
  std::unique_ptr<TnConnection> acceptWith(const Endpoint& slot, int32_t transport);
  std::unique_ptr<TnConnection> acceptStream(const Endpoint& slot);
  std::unique_ptr<TnConnection> acceptRawStream(const Endpoint& slot);
  std::unique_ptr<TnConnection> acceptSslStream(const Endpoint& slot);
  std::unique_ptr<TnConnection> acceptSslRawStream(const Endpoint& slot);
  std::unique_ptr<TnConnection> acceptDatagram(const Endpoint& slot);
  void closeSlot(Endpoint& slot, bool shutdownFirst);

  TnString hostName_;
  TnErr status_;
  int32_t timeout_ = kDefaultTimeout;
  bool open_ = false;
  int32_t backlog_ = kDefaultBacklog;
  Endpoint slots_[kMaxEndpoints];
  int count_ = 0;
  int lastWaitStatus_ = 0;
  int32_t bindBudget_ = kBindBudget;
  int32_t bindRetryWait_ = kBindRetryWait;
};
