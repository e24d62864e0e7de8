/*
 * Builds one call: a client aimed at the supervisor host setting, its chosen time-out and the lent
 * payload.
 */
#include "api/TnRequestCall.h"

#include "api/TnClientSettings.h"

TnRequestCall::TnRequestCall(int32_t code, TnPack* payload, Timeout timeout) : request_(code) {
  client_.setHost(supervisorHost());
  if (timeout == Timeout::kConfigured) client_.setTimeout(clientTimeoutFor(client_.config()));
  if (payload != nullptr) request_.setContent(payload);
}
