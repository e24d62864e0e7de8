// The journal of the test supervisor: one line per envelope it received, written by the
// supervisor as each arrives and read back by the tests (TnSupervisorProcess.h).
//
// A line is TAB-separated name=value fields in this order: seq (1, 2, ...), transport ("tcp"
// or "udp"), peer (dotted address), tag, user, domain, mac, version, tarn_domain, tarn_region,
// content_type, content. Texts escape "\" as "\\", TAB as "\t", line feed as "\n" and every
// other byte outside printable ASCII as "\xHH". content is the content record's whole binary
// form (version word and fields) in lower-case hexadecimal, empty when the envelope carried no
// record the factory could build. mac is what the handler saw: a zero MAC address has already
// been replaced by the one made from the peer's address.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

struct SupervisorJournalEntry {
  int seq = 0;
  std::string transport;
  std::string peer;
  int tag = 0;
  std::string user;
  std::string domain;
  std::string mac;
  int version = 0;
  std::string tarnDomain;
  std::string tarnRegion;
  int contentType = 0;
  std::string content;  // raw bytes, decoded from the hexadecimal
};

namespace supervisor_journal {

inline std::string escapeText(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

inline int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline bool unescapeText(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i >= text.size()) return false;
    if (text[i] == '\\') {
      out += '\\';
    } else if (text[i] == 't') {
      out += '\t';
    } else if (text[i] == 'n') {
      out += '\n';
    } else if (text[i] == 'x' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
               hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

inline std::string hexOf(const std::string& bytes) {
  std::string out;
  char pair[3];
  for (const unsigned char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", c);
    out += pair;
  }
  return out;
}

inline bool bytesOfHex(const std::string& hex, std::string& out) {
  out.clear();
  if (hex.size() % 2 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexDigit(hex[i]);
    const int low = hexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
  }
  return true;
}

inline std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

// The value of the field, which must carry the expected name.
inline bool fieldValue(const std::string& field, const char* name, std::string& value) {
  const std::string prefix = std::string(name) + "=";
  if (field.compare(0, prefix.size(), prefix) != 0) return false;
  value = field.substr(prefix.size());
  return true;
}

inline bool intField(const std::string& field, const char* name, int& out) {
  std::string value;
  if (!fieldValue(field, name, value) || value.empty()) return false;
  char* end = nullptr;
  out = static_cast<int>(std::strtol(value.c_str(), &end, 10));
  return *end == '\0';
}

inline bool textField(const std::string& field, const char* name, std::string& out) {
  std::string value;
  return fieldValue(field, name, value) && unescapeText(value, out);
}

}  // namespace supervisor_journal

// One journal line, without its line feed.
inline std::string formatJournalLine(const SupervisorJournalEntry& entry) {
  using supervisor_journal::escapeText;
  return "seq=" + std::to_string(entry.seq) + "\ttransport=" + escapeText(entry.transport) +
         "\tpeer=" + escapeText(entry.peer) + "\ttag=" + std::to_string(entry.tag) +
         "\tuser=" + escapeText(entry.user) + "\tdomain=" + escapeText(entry.domain) +
         "\tmac=" + escapeText(entry.mac) + "\tversion=" + std::to_string(entry.version) +
         "\ttarn_domain=" + escapeText(entry.tarnDomain) +
         "\ttarn_region=" + escapeText(entry.tarnRegion) +
         "\tcontent_type=" + std::to_string(entry.contentType) +
         "\tcontent=" + supervisor_journal::hexOf(entry.content);
}

inline bool parseJournalLine(const std::string& line, SupervisorJournalEntry& entry) {
  using namespace supervisor_journal;
  const std::vector<std::string> f = splitFields(line);
  std::string hex;
  return f.size() == 12 && intField(f[0], "seq", entry.seq) &&
         textField(f[1], "transport", entry.transport) && textField(f[2], "peer", entry.peer) &&
         intField(f[3], "tag", entry.tag) && textField(f[4], "user", entry.user) &&
         textField(f[5], "domain", entry.domain) && textField(f[6], "mac", entry.mac) &&
         intField(f[7], "version", entry.version) &&
         textField(f[8], "tarn_domain", entry.tarnDomain) &&
         textField(f[9], "tarn_region", entry.tarnRegion) &&
         intField(f[10], "content_type", entry.contentType) && fieldValue(f[11], "content", hex) &&
         bytesOfHex(hex, entry.content);
}

// Every complete line of the journal file that parses, in order; a line still being written
// (without its line feed) is left out.
inline std::vector<SupervisorJournalEntry> readJournalFile(const std::string& path) {
  std::vector<SupervisorJournalEntry> entries;
  std::ifstream in(path, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  for (size_t end = all.find('\n'); end != std::string::npos; end = all.find('\n', start)) {
    SupervisorJournalEntry entry;
    if (parseJournalLine(all.substr(start, end - start), entry)) entries.push_back(entry);
    start = end + 1;
  }
  return entries;
}
