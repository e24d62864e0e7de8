#include "core/TnWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/TnPack.h"

namespace {

constexpr int64_t kBinarySlack = 16;
constexpr int64_t kTextSlack = 20;

void writeNet32(char* p, uint32_t value) {
  p[0] = static_cast<char>(value >> 24);
  p[1] = static_cast<char>(value >> 16);
  p[2] = static_cast<char>(value >> 8);
  p[3] = static_cast<char>(value);
}

// Writers into room already claimed in the buffer; each returns the position after its bytes.
char* putNet16(char* p, uint16_t value) {
  p[0] = static_cast<char>(value >> 8);
  p[1] = static_cast<char>(value);
  return p + 2;
}

char* putNet32(char* p, uint32_t value) {
  writeNet32(p, value);
  return p + 4;
}

char* putHeader(char* p, int tag, int kind) {
  return putNet16(putNet16(p, static_cast<uint16_t>(tag)), static_cast<uint16_t>(kind));
}

char* putBytes(char* p, const char* bytes, int64_t count) {
  if (count > 0) std::memcpy(p, bytes, static_cast<size_t>(count));
  return p + count;
}

// The characters the text form writes as entities, which the reader decodes.
const char* entityFor(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '\r':
      // Written raw, a CR would read back as LF: the parser normalises line ends.
      return "&#13;";
    default:
      return nullptr;
  }
}

bool isSpecial(char c) { return (c == '&') | (c == '<') | (c == '>') | (c == '\r'); }

// Whole blocks are checked without branches, so that the compiler compares a block's bytes at
// once: most values have nothing to escape.
bool needsEscaping(const char* value, int64_t length) {
  constexpr int64_t kBlock = 16;
  int64_t i = 0;
  for (; i + kBlock <= length; i += kBlock) {
    bool found = false;
    for (int64_t k = 0; k < kBlock; ++k) found |= isSpecial(value[i + k]);
    if (found) return true;
  }
  for (; i < length; ++i) {
    if (isSpecial(value[i])) return true;
  }
  return false;
}

// The length of the value once its special characters are written as entities.
int64_t escapedLength(const char* value, int64_t length) {
  if (!needsEscaping(value, length)) return length;
  int64_t escaped = 0;
  for (int64_t i = 0; i < length; ++i) {
    const char* entity = entityFor(value[i]);
    escaped += entity != nullptr ? static_cast<int64_t>(std::strlen(entity)) : 1;
  }
  return escaped;
}

char* putTabs(char* p, int64_t count) {
  if (count > 0) std::memset(p, '\t', static_cast<size_t>(count));
  return p + (count > 0 ? count : 0);
}

char* putEscaped(char* p, const char* value, int64_t length) {
  for (int64_t i = 0; i < length; ++i) {
    const char* entity = entityFor(value[i]);
    if (entity == nullptr) {
      *p++ = value[i];
    } else {
      p = putBytes(p, entity, static_cast<int64_t>(std::strlen(entity)));
    }
  }
  return p;
}

}  // namespace

// ---- Output buffer ----

TnWriter::~TnWriter() {
  wipe();
  std::free(out_);
}

int64_t TnWriter::grownCapacity(int64_t needed, int64_t slack, int64_t largest) {
  if (needed > largest) return 0;
  return std::min(needed * 4 + slack, largest + 1);
}

// Room kept from earlier documents counts only up to the new bound.
void TnWriter::capDocument(int32_t largest) {
  largest_ = std::clamp(largest, int32_t{0}, kLargestDocument);
  capacity_ = std::min(capacity_, largest_ + 1);
}

// Makes room for `extra` more bytes plus a NUL, in place where the allocator can while the
// buffer holds no secret. Growth stays geometric up to the largest document, so that a long
// document costs a few moves at most; past it, or without memory, the document fails (false,
// buffer unchanged).
bool TnWriter::reserve(int64_t extra, int64_t slack) {
  const int64_t needed = int64_t{length_} + extra;
  if (needed + 1 <= capacity_) return true;
  const int64_t capacity = grownCapacity(needed, slack, largest_);
  char* grown = nullptr;
  if (capacity > 0) {
    grown = secret_ ? moveToNew(capacity)
                    : static_cast<char*>(std::realloc(out_, static_cast<size_t>(capacity)));
  }
  if (grown == nullptr) {
    failed_ = true;
    return false;
  }
  out_ = grown;
  capacity_ = static_cast<int32_t>(capacity);
  ++growths_;
  return true;
}

// A new block with what was written, the old one zeroed and freed; null, with nothing changed,
// when there is no memory. Growing in place could leave the secret behind in a block it frees.
char* TnWriter::moveToNew(int64_t capacity) {
  char* grown = static_cast<char*>(std::malloc(static_cast<size_t>(capacity)));
  if (grown == nullptr) return nullptr;
  if (length_ > 0) std::memcpy(grown, out_, static_cast<size_t>(length_));
  wipe();
  std::free(out_);
  return grown;
}

// Zeroes what was written when a secret is among it; the room beyond the NUL was never written.
void TnWriter::wipe() {
  if (secret_ && out_ != nullptr) zeroBytes(out_, static_cast<size_t>(length_) + 1);
}

void TnWriter::clear() {
  wipe();
  secret_ = false;
  failed_ = false;
  length_ = 0;
  if (out_ != nullptr) out_[0] = '\0';
}

// A failed document's bytes are dropped here (zeroed first when they hold a secret).
TnBytes TnWriter::take() {
  TnBytes bytes;
  if (failed_) {
    wipe();
    std::free(out_);
  } else {
    bytes = TnBytes(out_, length_, secret_);
  }
  out_ = nullptr;
  length_ = 0;
  capacity_ = 0;
  secret_ = false;
  failed_ = false;
  return bytes;
}

// ---- Binary form ----

void TnBinaryWriter::writeDocument(const TnPack& record) {
  clear();
  if (char* p = claim(4, kBinarySlack)) putNet32(p, static_cast<uint32_t>(kFormVersion));
  writeFields(record);
}

void TnBinaryWriter::writeFields(const TnPack& record) {
  const TnPack* outer = std::exchange(writing_, &record);
  record.packBinary(*this);
  writing_ = outer;
}

void TnBinaryWriter::appendBytes(const void* bytes, int64_t count) {
  if (bytes == nullptr || count <= 0) return;
  if (char* p = claim(count, kBinarySlack)) putBytes(p, static_cast<const char*>(bytes), count);
}

void TnBinaryWriter::writeBinaryHeader(int tag, int kind) {
  if (char* p = claim(4, kBinarySlack)) putHeader(p, tag, kind);
}

void TnBinaryWriter::writeBinaryInt(int tag, int32_t value) {
  if (char* p = claim(8, kBinarySlack)) {
    putNet32(putHeader(p, tag, kKindInt), static_cast<uint32_t>(value));
  }
}

void TnBinaryWriter::writeBinaryChar(int tag, char value) {
  if (char* p = claim(5, kBinarySlack)) *putHeader(p, tag, kKindChar) = value;
}

void TnBinaryWriter::writeBinaryBool(int tag, bool value) {
  if (char* p = claim(5, kBinarySlack)) *putHeader(p, tag, kKindBool) = value ? 1 : 0;
}

void TnBinaryWriter::writeBinaryFloat(int tag, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if (char* p = claim(8, kBinarySlack)) putNet32(putHeader(p, tag, kKindFloat), bits);
}

void TnBinaryWriter::writeBinaryString(int tag, const TnString& value) {
  noteString(value);
  writeStringField(tag, value.cStr(), value.length());
}

void TnBinaryWriter::writeBinaryCString(int tag, const char* value) {
  const size_t length = value ? std::strlen(value) : 0;
  writeStringField(tag, value, static_cast<int64_t>(length));
}

void TnBinaryWriter::writeStringField(int tag, const char* bytes, int64_t length) {
  if (char* p = claim(8 + length, kBinarySlack)) {
    putBytes(putNet32(putHeader(p, tag, kKindString), static_cast<uint32_t>(length)), bytes,
             length);
  }
}

// The nested record writes its fields straight into this buffer, and its length is filled in
// afterwards. A record named inside itself writes no fields there.
void TnBinaryWriter::writeBinaryObject(int tag, const TnPack& record) {
  char* p = claim(12, kBinarySlack);
  if (p == nullptr) return;
  putNet32(putNet32(putHeader(p, tag, kKindObject), static_cast<uint32_t>(record.typeCode())), 0);
  const int32_t lengthAt = length() - 4;
  if (&record == writing_) return;
  writeFields(record);
  writeNet32(bytesAt(lengthAt), static_cast<uint32_t>(length() - lengthAt - 4));
}

// ---- Text form ----

void TnTextWriter::writeDocument(const TnPack& record) {
  clear();
  depth_ = 0;
  writeTextInt("version", kFormVersion);
  appendRecordText(record, 0);
}

void TnTextWriter::writeRecord(const TnPack& record) { appendRecordText(record, depth_); }

void TnTextWriter::appendText(const char* text, int64_t count) {
  if (text == nullptr || count <= 0) return;
  if (char* p = claim(count, kTextSlack)) putBytes(p, text, count);
}

// A scalar line: tabs, <name>value</name> and a line end, claimed in one piece. The characters
// that would make the document unreadable are written as entities, which the reader decodes.
void TnTextWriter::writeTextLine(const char* name, const char* value, int64_t valueLength) {
  const int64_t nameLength = static_cast<int64_t>(std::strlen(name));
  const int64_t escaped = escapedLength(value, valueLength);
  const int64_t lineLength = depth_ + 2 * nameLength + escaped + 6;
  char* p = claim(lineLength, kTextSlack);
  if (p == nullptr) return;
  p = putTabs(p, depth_);
  *p++ = '<';
  p = putBytes(p, name, nameLength);
  *p++ = '>';
  p = escaped == valueLength ? putBytes(p, value, valueLength) : putEscaped(p, value, valueLength);
  *p++ = '<';
  *p++ = '/';
  p = putBytes(p, name, nameLength);
  *p++ = '>';
  *p = '\n';
}

void TnTextWriter::writeTextString(const char* name, const TnString& value) {
  if (maskSecrets_ && value.isSecure() && value.length() > 0) {
    return writeTextCString(name, kMaskedSecret);
  }
  noteString(value);
  writeTextLine(name, value.cStr(), value.length());
}

void TnTextWriter::writeTextCString(const char* name, const char* value) {
  writeTextLine(name, value ? value : "", value ? static_cast<int64_t>(std::strlen(value)) : 0);
}

void TnTextWriter::writeTextInt(const char* name, int32_t value) {
  char text[16];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  writeTextLine(name, text, end - text);
}

void TnTextWriter::writeTextChar(const char* name, char value) {
  writeTextInt(name, static_cast<signed char>(value));
}

void TnTextWriter::writeTextBool(const char* name, bool value) {
  writeTextLine(name, value ? "1" : "0", 1);
}

void TnTextWriter::writeTextFloat(const char* name, float value) {
  char text[128];
  const int n = std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  writeTextLine(name, text, n < static_cast<int>(sizeof text) ? n : sizeof text - 1);
}

// One line of the text form: `tabs` tabs and then the pieces, claimed in one piece.
void TnTextWriter::appendLine(int tabs, std::initializer_list<std::string_view> pieces) {
  int64_t lineLength = tabs > 0 ? tabs : 0;
  for (std::string_view piece : pieces) lineLength += static_cast<int64_t>(piece.size());
  char* p = claim(lineLength, kTextSlack);
  if (p == nullptr) return;
  p = putTabs(p, tabs);
  for (std::string_view piece : pieces) {
    p = putBytes(p, piece.data(), static_cast<int64_t>(piece.size()));
  }
}

// The record as a nested element at `depth`: its object line, its fields one tab deeper, its
// end (without a line end at depth 0, where the document ends).
void TnTextWriter::appendRecordText(const TnPack& record, int depth) {
  record.typeName(typeName_);
  appendLine(depth,
             {"<object type = '", std::string_view(typeName_.cStr(), typeName_.length()), "'>\n"});
  const TnPack* outer = std::exchange(writing_, &record);
  const int32_t fieldDepth = std::exchange(depth_, depth + 1);
  record.packText(*this);
  depth_ = fieldDepth;
  writing_ = outer;
  appendLine(depth, {depth > 0 ? "</object>\n" : "</object>"});
}

// A record named inside itself writes an empty field.
void TnTextWriter::writeTextObject(const char* name, const TnPack& record) {
  appendLine(depth_, {"<", name, ">\n"});
  if (&record != writing_) appendRecordText(record, depth_ + 1);
  appendLine(depth_, {"</", name, ">\n"});
}
