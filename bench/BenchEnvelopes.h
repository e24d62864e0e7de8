// The envelopes of the exchanges over loopback: a command-sized request as the client stamps
// it, and the supervisor's usual answer.
#pragma once

#include <cstdint>

#include "core/TnMacaddress.h"
#include "core/TnMessage.h"
#include "core/TnStringList.h"

// Job ids as commands and their answers carry them.
inline TnStringList* jobIds(int count) {
  auto* ids = new TnStringList();
  for (int i = 0; i < count; ++i) {
    TnString id("24");
    id.appendInt(1000 + i);
    ids->append(new TnString(id));
  }
  return ids;
}

// A request with the sender's identity, as the client stamps it, carrying the content.
inline TnMessage stampedRequest(int32_t tag, TnPack* content) {
  TnMessage request(tag);
  request.setUser("lighting_td").setDomain(".").setTarnDomain("north").setTarnRegion("east");
  request.setMacAddress(TnMacaddress("02:fc:00:00:00:01"));
  request.setContent(content);
  return request;
}

// A command-sized request, the plug-in's most frequent kind (kill, retire, job information):
// the identity and the ids of eight jobs, about 230 bytes.
inline TnMessage typicalRequest() { return stampedRequest(206, jobIds(8)); }

// The answer: tag 1 and the ids of what was done.
inline TnMessage typicalReply() {
  TnMessage reply(1);
  reply.setContent(jobIds(4));
  return reply;
}
