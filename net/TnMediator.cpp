#include "net/TnMediator.h"

#include "config/TnFlags.h"
#include "core/TnLogger.h"
#include "core/TnStringList.h"
#include "net/TnNetLog.h"

namespace {

void warnDropped(int32_t tag, const TnAddress& sender, const char* reason) {
  netLogLine(TN_LOG_CATEGORY_WARNING, "WARNING: mediator dropped message ", tag, " from ",
             sender.text(), " - ", reason, "\n");
}

}  // namespace

void TnMediator::expectCallsFrom(const TnAddress& supervisor, const TnPost& sent) {
  supervisor_ = supervisor;
  expected_ = sent;
}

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
    taken = appendText(message);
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

bool TnMediator::appendText(const TnMessage& message) {
  const TnStringList* list = contentOf<TnStringList>(message);
  if (list == nullptr) return false;
  if (list->count() > 0) text_ += *list->at(0);
  return true;
}

bool TnMediator::takeProperties(const TnMessage& message) {
  const TnPropertyHash* properties = contentOf<TnPropertyHash>(message);
  if (properties == nullptr) return false;
  properties_ = *properties;
  return true;
}
