/*
 * Prints reply lines to standard output and fills the shared last-error record from failed
 * replies, for the check templates in the header to call.
 */
#include "api/TnReplyChecks.h"

#include <cstdio>
#include <cstring>

#include "api/TnLastError.h"
#include "core/TnErr.h"
#include "core/TnError.h"
#include "core/TnErrorTable.h"

namespace {

void writeOut(const char* bytes, size_t count) { std::fwrite(bytes, 1, count, stdout); }

}  // namespace

void printReplyLine(const char* text) {
  writeOut(text, std::strlen(text));
  writeOut("\n", 1);
  // Flushing after every line keeps the output from waiting in the buffer.
  std::fflush(stdout);
}

void printReplyLineWithType(const char* text, const TnMessage& reply) {
  TnString line(text);
  line.appendInt(reply.contentType());
  printReplyLine(line.cStr());
}

void lastErrorFromReply(const TnMessage& reply) {
  // An error record is tried before an err record; no content, or content matching neither, falls
  // through to the unspecified code.
  if (const TnError* error = replyContentAs<TnError>(reply)) {
    lastError().setValue(TnString("ERROR"), error->value());
    lastError().setNumber(TN_ERR_TEXT);
    return;
  }
  if (const TnErr* err = replyContentAs<TnErr>(reply)) {
    lastError() = *err;
    return;
  }
  lastError().setNumber(TN_ERR_UNSPECIFIED);
}

bool failWithBlankData() {
  lastError().setNumber(TN_ERR_DATA_BLANK);
  return false;
}

bool failWithWrongContent(const TnMessage& reply) {
  lastError().setValue(TnString("ID"), TnString(reply.contentType()));
  lastError().setNumber(TN_ERR_WRONG_CONTENT);
  return false;
}
