// The checks that request functions apply to a supervisor's reply before they move its records
// into the caller's containers. Each looks at the reply's tag, its content and the content's
// kind; a content that is not the kind of record the caller's container holds is refused before
// any element moves. Their lines go straight to standard output, each ending in a line feed;
// where a line names the type, the reply's content type follows it in decimal.
#pragma once

#include <cstdint>

#include "config/TnConfig.h"
#include "core/TnMessage.h"
#include "core/TnString.h"

// The reply tags that the checks test.
enum TnReplyTag : int32_t {
  TN_REPLY_OK = 1,
  TN_REPLY_REFUSED = 3,
  TN_REPLY_ERROR = 4,
};

// The first peer version that answers job commands and host requests with a result record.
inline constexpr int32_t kResultPeerVersion = 530;

// One line, straight to standard output.
void printReplyLine(const char* text);
// The text and the reply's content type, straight to standard output.
void printReplyLineWithType(const char* text, const TnMessage& reply);

// The last-error record from an error reply's content: an error record's text as value "ERROR"
// with code 100000, an err record copied whole, and code 2051 for no content or any other kind.
void lastErrorFromReply(const TnMessage& reply);

// Code 2052 in the last-error record; false.
bool failWithBlankData();
// Code 2053 with value "ID", the reply's content type; false.
bool failWithWrongContent(const TnMessage& reply);

// The reply's content as a record of type R, when the content is one and its type code is the
// reply's content type; else none.
template <class R>
R* replyContentAs(const TnMessage& reply) {
  TnPack* content = reply.content();
  if (content == nullptr || content->typeCode() != reply.contentType()) return nullptr;
  return dynamic_cast<R*>(content);
}

// Moves every element from the front of `from` to the end of `to`, which owns them from then on.
template <class L>
void takeEveryElement(L& from, L& to) {
  for (auto* element = from.listNext(); element != nullptr; element = from.listNext()) {
    to.append(element);
  }
}

// The plain-list check: no content prints "ERROR: data returned blank"; a content that is not a
// list of the caller's kind prints "ERROR: list object returned invalid. - " and the type; else
// every element moves to `out`. The tag is not looked at.
template <class L>
[[nodiscard]] bool takePlainList(TnMessage& reply, L& out) {
  if (reply.content() == nullptr) {
    printReplyLine("ERROR: data returned blank");
    return false;
  }
  L* list = replyContentAs<L>(reply);
  if (list == nullptr) {
    printReplyLineWithType("ERROR: list object returned invalid. - ", reply);
    return false;
  }
  takeEveryElement(*list, out);
  return true;
}

// The error-aware list: an error reply fills the last-error record and fails; any other reply is
// judged as a plain list.
template <class L>
[[nodiscard]] bool takeErrorAwareList(TnMessage& reply, L& out) {
  if (reply.tag() == TN_REPLY_ERROR) {
    lastErrorFromReply(reply);
    return false;
  }
  return takePlainList(reply, out);
}

// The submission list, which prints nothing: an error or a refusal fills the last-error record
// from the content; no content sets code 2052; a content that is not a list of the caller's
// kind sets code 2053 with value "ID", the content type; else every element moves to `out`.
template <class L>
[[nodiscard]] bool takeSubmissionList(TnMessage& reply, L& out) {
  if (reply.tag() == TN_REPLY_ERROR || reply.tag() == TN_REPLY_REFUSED) {
    lastErrorFromReply(reply);
    return false;
  }
  if (reply.content() == nullptr) return failWithBlankData();
  L* list = replyContentAs<L>(reply);
  if (list == nullptr) return failWithWrongContent(reply);
  takeEveryElement(*list, out);
  return true;
}

// The single-record check: an error reply fills the last-error record; no content prints
// "ERROR: data returned blank"; a content that is no R prints `invalidLine` and the type; else
// `out` becomes a copy of the content.
template <class R>
[[nodiscard]] bool takeErrorAwareRecord(TnMessage& reply, R& out, const char* invalidLine) {
  if (reply.tag() == TN_REPLY_ERROR) {
    lastErrorFromReply(reply);
    return false;
  }
  if (reply.content() == nullptr) {
    printReplyLine("ERROR: data returned blank");
    return false;
  }
  const R* record = replyContentAs<R>(reply);
  if (record == nullptr) {
    printReplyLineWithType(invalidLine, reply);
    return false;
  }
  out = *record;
  return true;
}

// The configuration check: the single-record check with "ERROR: config object returned invalid.
// - " for a content that is no configuration.
[[nodiscard]] inline bool takeConfiguration(TnMessage& reply, TnConfig& out) {
  return takeErrorAwareRecord(reply, out, "ERROR: config object returned invalid. - ");
}

// Acknowledgements, decided by the tag alone. Any tag but a refusal or an error:
[[nodiscard]] inline bool acknowledgedUnlessFailed(const TnMessage& reply) {
  return reply.tag() != TN_REPLY_REFUSED && reply.tag() != TN_REPLY_ERROR;
}
// OK alone:
[[nodiscard]] inline bool acknowledgedOk(const TnMessage& reply) {
  return reply.tag() == TN_REPLY_OK;
}
