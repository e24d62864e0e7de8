/*
 * Takes the call-backs of one job. A message counts only when its connection's peer is the
 * supervisor given to expectCallsFrom; until that call every message is dropped. A post must match
 * the sent post's pid and port, a string list adds text, and a property hash replaces the stored
 * one. Every refusal goes through warnDropped, which writes a limited number of lines per interval
 * and counts the rest, written as one line when a new interval starts and on destruction.
 */
#include "net/TnMediator.h"

#include "config/TnFlags.h"
#include "core/TnLogger.h"
#include "core/TnStringList.h"
#include "net/TnNetLog.h"
#include "platform/PlatformClock.h"

TnMediator::~TnMediator() { writeUnlistedDrops(); }

void TnMediator::expectCallsFrom(const TnAddress& supervisor, const TnPost& sent) {
  supervisor_ = supervisor;
  expected_ = sent;
}

TnString& TnMediator::typeName(TnString& name) const {
  name = kTypeName;
  return name;
}

// Both the type the message declares and the content's own code must match before the cast; null
// when either differs or there is no content.
template <class R>
const R* TnMediator::contentOf(const TnMessage& message) {
  const TnPack* content = message.content();
  if (content == nullptr || message.contentType() != R::kTypeCode ||
      content->typeCode() != R::kTypeCode) {
    return nullptr;
  }
  return dynamic_cast<const R*>(content);
}

void TnMediator::handleMessage(int32_t tag, TnMessage& message, TnConnection& connection) {
  const TnAddress sender = connection.peerAddress();
  if (supervisor_.isUnset() || sender.value() != supervisor_.value()) {
    warnDropped(tag, sender, "not the supervisor the job asked");
    return;
  }
  bool taken = false;
  if (tag == kMessagePost) {
    taken = takePost(message);
  } else if (tag == kMessageText) {
    taken = appendText(message, sender);
  } else if (tag == kMessageProperties) {
    taken = takeProperties(message);
  }
  if (!taken) warnDropped(tag, sender, "not a call-back this job waits for");
}

bool TnMediator::takePost(const TnMessage& message) {
  const TnPost* post = contentOf<TnPost>(message);
  if (post == nullptr || post->pid() != expected_.pid() || post->port() != expected_.port()) {
    return false;
  }
  post_ = *post;
  return true;
}

bool TnMediator::appendText(const TnMessage& message, const TnAddress& sender) {
  const TnStringList* list = contentOf<TnStringList>(message);
  if (list == nullptr) return false;
  // An empty list still counts as taken; only its first string is used.
  if (list->count() == 0) return true;
  const TnString& piece = *list->at(0);
  // A piece that would pass the cap is dropped whole, with one warning for the job, while a
  // shorter piece later may still fit.
  if (int64_t{text_.length()} + piece.length() <= kMaxTextBytes) {
    text_ += piece;
  } else if (!textCapped_) {
    textCapped_ = true;
    netLogLine(TN_LOG_CATEGORY_WARNING, "WARNING: mediator dropped texts from ", sender.text(),
               " past ", kMaxTextBytes, " bytes\n");
  }
  return true;
}

bool TnMediator::takeProperties(const TnMessage& message) {
  const TnPropertyHash* properties = contentOf<TnPropertyHash>(message);
  if (properties == nullptr) return false;
  properties_ = *properties;
  return true;
}

void TnMediator::warnDropped(int32_t tag, const TnAddress& sender, const char* reason) {
  const int64_t now = platformMonotonicMilliseconds();
  // An interval starts at the first drop, or once kDropIntervalMs have passed, writing the count
  // of lines held back in the last one.
  if (dropLines_ == 0 || now - intervalStart_ >= kDropIntervalMs) {
    writeUnlistedDrops();
    intervalStart_ = now;
    dropLines_ = 0;
  }
  // With the interval's lines used up, drops are only counted until the next interval.
  if (dropLines_ == kDropLinesPerInterval) {
    ++unlisted_;
    return;
  }
  ++dropLines_;
  netLogLine(TN_LOG_CATEGORY_WARNING, "WARNING: mediator dropped message ", tag, " from ",
             sender.text(), " - ", reason, "\n");
}

void TnMediator::writeUnlistedDrops() {
  if (unlisted_ == 0) return;
  netLogLine(TN_LOG_CATEGORY_WARNING, "WARNING: mediator dropped ", unlisted_,
             " more messages without a line each\n");
  unlisted_ = 0;
}
