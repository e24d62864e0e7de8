// One call of a request function, in the steps that every request function shares: a client
// built for this call alone (it reads tn.conf and the environment now), aimed at the supervisor
// host setting, with the call's time-out; the request message with the payload the caller lent
// it; and the reply. The payload is only borrowed: it is detached from the request when the call
// ends, on every path, so the message never deletes it. Reply, request and client go in that
// order.
#pragma once

#include <cstdint>

#include "core/TnMessage.h"
#include "core/TnPack.h"
#include "net/TnClient.h"

class TnRequestCall {
 public:
  enum class Timeout {
    kFixed,       // the client's own 30000 ms
    kConfigured,  // the time-out override when above 0, else client_timeout
  };

  // The request with the code as its tag and the payload (none for no content), lent.
  TnRequestCall(int32_t code, TnPack* payload, Timeout timeout);
  ~TnRequestCall() { request_.setContent(nullptr); }
  TnRequestCall(const TnRequestCall&) = delete;
  TnRequestCall& operator=(const TnRequestCall&) = delete;

  // The exchange with the chosen supervisor at its port.
  [[nodiscard]] bool exchangeWithSupervisor() {
    return client_.requestSupervisor(request_, reply_);
  }
  // The exchange with the worker on the host, at the configured worker port.
  [[nodiscard]] bool exchangeWithWorker(const TnString& host) {
    return client_.requestWorker(host, request_, reply_);
  }
  // The exchange with the host at the port.
  [[nodiscard]] bool exchangeWith(const TnString& host, int32_t port) {
    return client_.request(host, port, request_, reply_);
  }

  TnClient& client() { return client_; }
  TnMessage& request() { return request_; }
  TnMessage& reply() { return reply_; }

 private:
  TnClient client_;
  TnMessage request_;
  TnMessage reply_;
};
