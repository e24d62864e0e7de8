/*
 * Subclasses the library daemon to journal each received envelope and then carry out the script's
 * next action for its tag. perform sleeps for the rule's delay and builds an answer with the
 * rule's tag. It fills the content by kind and replies on the request's own connection. The serve,
 * bytes, callback, silence and close kinds return early and send their own answer or none.
 * answerOwn is virtual so that the test worker can supply its own "serve" answer.
 */
#include "support/supervisor/TnTestSupervisor.h"

#include <utility>

#include "config/TnHostName.h"
#include "core/TnError.h"
#include "core/TnFiles.h"
#include "model/farm/TnPost.h"
#include "net/TnEncode.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformSocket.h"

namespace {

// The post a request carries: its content, or the first post of a post list.
const TnPost* carriedPost(const TnMessage& request) {
  const TnPack* content = request.content();
  if (content == nullptr) return nullptr;
  // The type code is checked before each dynamic_cast, and a list without posts gives null.
  if (content->typeCode() == TnPost::kTypeCode) return dynamic_cast<const TnPost*>(content);
  if (content->typeCode() != TnPostList::kTypeCode) return nullptr;
  const auto* list = dynamic_cast<const TnPostList*>(content);
  return list != nullptr && list->count() > 0 ? list->at(0) : nullptr;
}

}  // namespace

TnTestSupervisor::TnTestSupervisor(SupervisorScript script, std::string journalPath, int holdMs)
    : script_(std::move(script)), journal_(std::move(journalPath)), holdMs_(holdMs) {}

void TnTestSupervisor::handleMessage(int32_t tag, TnMessage& message, TnConnection& connection) {
  // The journal is written before the action, so requests that get silence or close are recorded
  // too.
  journal_.record(message, connection);
  perform(script_.next(tag), message, connection);
}

void TnTestSupervisor::perform(const SupervisorAction& action, TnMessage& request,
                               TnConnection& connection) {
  using Kind = SupervisorAction::Kind;
  // The delay comes before every kind, including silence and close.
  platformSleepMilliseconds(action.delayMs);
  TnMessage answer(action.tag);
  switch (action.kind) {
    case Kind::kReply:
      break;
    case Kind::kServe:
      answerOwn(request, connection);
      return;
    case Kind::kEcho:
      // The request's content moves to the answer, so the request holds none afterwards.
      answer.setContent(request.detachContent());
      break;
    case Kind::kError:
      answer.setContent(new TnError(TnString(action.text.c_str())));
      break;
    case Kind::kRedirect:
      answer.setContent(new TnHostName(TnString(action.text.c_str()), action.port));
      break;
    case Kind::kMessage: {
      const TnString bytes = readFile(TnString(action.text.c_str()));
      // The file's envelope is decoded into answer before the common reply.
      decodeBinary(answer, bytes.cStr(), bytes.length());
      break;
    }
    case Kind::kBytes: {
      const TnString bytes = readFile(TnString(action.text.c_str()));
      // The raw bytes bypass reply, so nothing is stamped into them; the send result is ignored.
      static_cast<void>(connection.send(bytes.cStr(), bytes.length()));
      return;
    }
    case Kind::kStore:
      if (!store_.answer(request, answer)) {
        // A request the store does not serve gets tag 4 with an error record.
        answer.setTag(4);
        answer.setContent(new TnError(TnString("the test supervisor keeps no such request")));
      }
      break;
    case Kind::kCallback:
      // The parser leaves a callback's tag at 1, so a tag-1 answer goes first, then the datagram.
      static_cast<void>(reply(answer, connection));
      callBack(action.text, request, connection);
      return;
    case Kind::kSilence:
      holdUntilPeerCloses(connection);
      return;
    case Kind::kClose:
      // No reply is sent.
      return;
  }
  static_cast<void>(reply(answer, connection));
}

void TnTestSupervisor::answerOwn(TnMessage& /*request*/, TnConnection& connection) {
  TnMessage answer(1);
  static_cast<void>(reply(answer, connection));
}

// Anything the peer does (closing, or sending more) ends the hold; a datagram has nothing to
// hold.
void TnTestSupervisor::holdUntilPeerCloses(TnConnection& connection) const {
  if (connection.transportType() == TN_TRANSPORT_UDP) return;
  // Waits at most holdMs_ on the stream's socket before returning.
  static_cast<void>(platformWaitSocket(connection.socket(), holdMs_, true));
}

void TnTestSupervisor::callBack(const std::string& file, const TnMessage& request,
                                const TnConnection& connection) const {
  const TnPost* post = carriedPost(request);
  if (post == nullptr) return;
  // An address of 0 counts as none, and the request's sender is used instead.
  const TnAddress& to = post->address().value() != 0 ? post->address() : connection.peerAddress();
  const TnString bytes = readFile(TnString(file.c_str()));
  // Each call-back opens a new UDP connection to the post's port.
  TnConnection datagram(to.text(), post->port(), TN_TRANSPORT_UDP);
  static_cast<void>(datagram.send(bytes.cStr(), bytes.length()));
}
