/*
 * Turns each received message and the connection it came on into one journal entry, formats it as
 * a line and appends it to the journal file; an empty path records nothing and numbers nothing.
 */
#include "support/supervisor/TnEnvelopeJournal.h"

#include <cstdio>

#include "net/TnEncode.h"
#include "support/supervisor/TnSupervisorJournal.h"

namespace {

std::string textOf(const TnString& text) {
  return std::string(text.cStr(), static_cast<size_t>(text.length()));
}

// No content record gives an empty string, which the journal line shows as an empty content field.
std::string contentBytes(const TnMessage& message) {
  if (message.content() == nullptr) return std::string();
  return encodeBinary(*message.content(), [](const char* bytes, int64_t length) {
    return std::string(bytes, static_cast<size_t>(length));
  });
}

}  // namespace

void EnvelopeJournal::record(const TnMessage& message, const TnConnection& connection) {
  if (path_.empty()) return;
  SupervisorJournalEntry entry;
  entry.seq = ++seq_;
  TnString transport;
  entry.transport = textOf(connection.transportName(transport));
  entry.peer = textOf(connection.peerAddress().text());
  entry.tag = message.tag();
  entry.user = textOf(message.user());
  entry.domain = textOf(message.domain());
  entry.mac = textOf(message.macAddress().value());
  entry.version = message.version();
  entry.tarnDomain = textOf(message.tarnDomain());
  entry.tarnRegion = textOf(message.tarnRegion());
  entry.contentType = message.contentType();
  entry.content = contentBytes(message);
  const std::string line = formatJournalLine(entry) + "\n";
  // The file is opened in append mode and closed for each line, so the line is written out before
  // record returns.
  std::FILE* file = std::fopen(path_.c_str(), "ab");
  if (file == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}
