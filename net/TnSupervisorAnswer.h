// The records a client takes from a supervisor's answers: the host a redirect names and the
// domain record a discovery or domain query returns. A record is used only when the envelope
// names it truly: present, its type code the envelope's content type, and that code the one the
// answer must carry (63 for a host name, 62 for a domain). Anything else counts as no record, so
// a peer cannot make the client read one kind of record as another.
#pragma once

#include "config/TnDomain.h"
#include "config/TnHostName.h"
#include "core/TnMessage.h"

// The answer's content as a Record, when the envelope names it truly; else null.
template <class Record>
const Record* truthfulContent(const TnMessage& answer) {
  const TnPack* content = answer.content();
  if (content == nullptr || content->typeCode() != answer.contentType() ||
      content->typeCode() != Record::kTypeCode) {
    return nullptr;
  }
  return dynamic_cast<const Record*>(content);
}

// The host name of a redirect's answer; null when it carries none.
const TnHostName* redirectTarget(const TnMessage& answer);
// The domain record of an answer; null when it carries none.
const TnDomain* domainAnswer(const TnMessage& answer);
