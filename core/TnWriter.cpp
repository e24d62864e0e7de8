#include "core/TnWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/TnInlineCopy.h"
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

// Every line is made of a few short copies, so they are made inline.
[[gnu::always_inline]] inline char* putBytes(char* p, const char* bytes, int64_t count) {
  return copyBytesInline(p, bytes, count);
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

// Whether any byte of the word is one of the four that the text form writes as entities: a word
// holds a given byte exactly when the word xor that byte in every lane has a zero lane.
bool hasSpecialByte(uint64_t word) {
  constexpr uint64_t kLanes = 0x0101010101010101ull;
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  const auto hasZeroLane = [](uint64_t x) { return (x - kLanes) & ~x & kHighBits; };
  return (hasZeroLane(word ^ (kLanes * '&')) | hasZeroLane(word ^ (kLanes * '<')) |
          hasZeroLane(word ^ (kLanes * '>')) | hasZeroLane(word ^ (kLanes * '\r'))) != 0;
}

template <class Word>
uint64_t loadWord(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

uint64_t byteAt(const char* p) { return static_cast<unsigned char>(*p); }

// Most values have nothing to escape, so they are checked eight bytes at a time; a short value is
// gathered into one word (a zero lane is no special byte), a long one read in words that may
// overlap at its end.
bool needsEscaping(const char* value, int64_t length) {
  if (length >= 8) {
    for (int64_t i = 0; i + 8 <= length; i += 8) {
      if (hasSpecialByte(loadWord<uint64_t>(value + i))) return true;
    }
    return hasSpecialByte(loadWord<uint64_t>(value + length - 8));
  }
  if (length >= 4) {
    return hasSpecialByte(loadWord<uint32_t>(value) |
                          (loadWord<uint32_t>(value + length - 4) << 32));
  }
  if (length > 0) {
    return hasSpecialByte(byteAt(value) | (byteAt(value + length / 2) << 8) |
                          (byteAt(value + length - 1) << 16));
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

// Indentation is a few tabs: copied from a row of them, and set byte by byte only past it.
[[gnu::always_inline]] inline char* putTabs(char* p, int64_t count) {
  static constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  constexpr int64_t kRow = sizeof kTabs - 1;
  if (count > kRow) {
    std::memset(p, '\t', static_cast<size_t>(count));
    return p + count;
  }
  return putBytes(p, kTabs, count);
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
  if (measuring_) {
    measured_ += extra;
    return false;
  }
  const int64_t needed = int64_t{length_} + extra;
  if (needed + 1 <= capacity_) return true;
  int64_t capacity = grownCapacity(needed, slack, largest_);
  if (capacity > kMeasuredFrom) capacity = measuredCapacity(needed, capacity);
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

// The first growth of a secret buffer past kMeasuredFrom measures the document: every step of a
// secret buffer moves it and wipes the old block, where a plain one grows in place for little.
// A length that does not cover the need (or passes the largest document) leaves the geometric
// capacity.
int64_t TnWriter::measuredCapacity(int64_t needed, int64_t capacity) {
  if (!secret_ || document_ == nullptr || documentMeasured_) return capacity;
  documentMeasured_ = true;
  const int64_t length = documentLengthOf(*document_);
  return length >= needed && length <= largest_ ? length + 1 : capacity;
}

bool TnWriter::reserveDocument(int64_t length) {
  if (length + 1 <= capacity_) return true;
  if (length > largest_) return false;
  char* grown = secret_ ? moveToNew(length + 1)
                        : static_cast<char*>(std::realloc(out_, static_cast<size_t>(length + 1)));
  if (grown == nullptr) return false;
  out_ = grown;
  capacity_ = static_cast<int32_t>(length + 1);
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

int64_t TnBinaryWriter::documentLength(const TnPack& record) {
  TnBinaryWriter out;
  out.startMeasuring();
  out.writeDocument(record);
  return out.measured();
}

void TnBinaryWriter::writeDocument(const TnPack& record) {
  clear();
  startDocument(&record);
  if (char* p = claim(4, kBinarySlack)) putNet32(p, static_cast<uint32_t>(kFormVersion));
  writeFields(record);
  startDocument(nullptr);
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
  if (p == nullptr) {
    if (measuring() && &record != writing_) writeFields(record);
    return;
  }
  putNet32(putNet32(putHeader(p, tag, kKindObject), static_cast<uint32_t>(record.typeCode())), 0);
  const int32_t lengthAt = length() - 4;
  if (&record == writing_) return;
  writeFields(record);
  writeNet32(bytesAt(lengthAt), static_cast<uint32_t>(length() - lengthAt - 4));
}

// ---- Text form ----

// Inlined where it is used, so that the constant pieces are copied as constants.
[[gnu::always_inline]] inline void TnTextWriter::writeTagLine(int tabs, std::string_view open,
                                                              std::string_view word,
                                                              std::string_view close) {
  const int64_t indent = tabs > 0 ? tabs : 0;
  const auto lineLength = static_cast<int64_t>(indent + open.size() + word.size() + close.size());
  char* p = claim(lineLength, kTextSlack);
  if (p == nullptr) return;
  p = putTabs(p, indent);
  p = putBytes(p, open.data(), static_cast<int64_t>(open.size()));
  p = putBytes(p, word.data(), static_cast<int64_t>(word.size()));
  putBytes(p, close.data(), static_cast<int64_t>(close.size()));
}

int64_t TnTextWriter::documentLength(const TnPack& record) {
  TnTextWriter out;
  out.startMeasuring();
  out.writeDocument(record);
  return out.measured();
}

// Masked secrets take the mask's length.
int64_t TnTextWriter::documentLengthOf(const TnPack& record) const {
  TnTextWriter out(maskSecrets_);
  out.startMeasuring();
  out.writeDocument(record);
  return out.measured();
}

void TnTextWriter::writeDocument(const TnPack& record) {
  clear();
  startDocument(&record);
  depth_ = 0;
  writeTextInt("version", kFormVersion);
  appendRecordText(record, 0);
  startDocument(nullptr);
}

void TnTextWriter::writeRecord(const TnPack& record) { appendRecordText(record, depth_); }

void TnTextWriter::appendText(const char* text, int64_t count) {
  if (text == nullptr || count <= 0) return;
  if (char* p = claim(count, kTextSlack)) putBytes(p, text, count);
}

// A scalar line: tabs, <name>value</name> and a line end. The characters that would make the
// document unreadable are written as entities, which the reader decodes.
void TnTextWriter::writeTextLine(std::string_view name, const char* value, int64_t valueLength) {
  putScalarLine(name, value, valueLength, escapedLength(value, valueLength));
}

// The line claimed in one piece, with the value taking `escaped` bytes once written.
void TnTextWriter::putScalarLine(std::string_view name, const char* value, int64_t valueLength,
                                 int64_t escaped) {
  const auto nameLength = static_cast<int64_t>(name.size());
  const int64_t lineLength = depth_ + 2 * nameLength + escaped + 6;
  char* p = claim(lineLength, kTextSlack);
  if (p == nullptr) return;
  p = putTabs(p, depth_);
  *p++ = '<';
  p = putBytes(p, name.data(), nameLength);
  *p++ = '>';
  p = escaped == valueLength ? putBytes(p, value, valueLength) : putEscaped(p, value, valueLength);
  *p++ = '<';
  *p++ = '/';
  p = putBytes(p, name.data(), nameLength);
  *p++ = '>';
  *p = '\n';
}

void TnTextWriter::writeTextString(std::string_view name, const TnString& value) {
  if (maskSecrets_ && value.isSecure() && value.length() > 0) {
    return writeTextCString(name, kMaskedSecret);
  }
  noteString(value);
  writeTextLine(name, value.cStr(), value.length());
}

void TnTextWriter::writeTextCString(std::string_view name, const char* value) {
  writeTextLine(name, value ? value : "", value ? static_cast<int64_t>(std::strlen(value)) : 0);
}

void TnTextWriter::writeTextInt(std::string_view name, int32_t value) {
  char text[16];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  putScalarLine(name, text, end - text, end - text);
}

void TnTextWriter::writeTextChar(std::string_view name, char value) {
  writeTextInt(name, static_cast<signed char>(value));
}

void TnTextWriter::writeTextBool(std::string_view name, bool value) {
  putScalarLine(name, value ? "1" : "0", 1, 1);
}

void TnTextWriter::writeTextFloat(std::string_view name, float value) {
  char text[128];
  const int n = std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  writeTextLine(name, text, n < static_cast<int>(sizeof text) ? n : sizeof text - 1);
}

// The record as a nested element at `depth`: its object line, its fields one tab deeper, its
// end (without a line end at depth 0, where the document ends).
void TnTextWriter::appendRecordText(const TnPack& record, int depth) {
  record.typeName(typeName_);
  writeTagLine(depth, "<object type = '", std::string_view(typeName_.cStr(), typeName_.length()),
               "'>\n");
  const TnPack* outer = std::exchange(writing_, &record);
  const int32_t fieldDepth = std::exchange(depth_, depth + 1);
  record.packText(*this);
  depth_ = fieldDepth;
  writing_ = outer;
  writeTagLine(depth, "</", "object", depth > 0 ? ">\n" : ">");
}

// A record named inside itself writes an empty field.
void TnTextWriter::writeTextObject(std::string_view name, const TnPack& record) {
  writeTagLine(depth_, "<", name, ">\n");
  if (&record != writing_) appendRecordText(record, depth_ + 1);
  writeTagLine(depth_, "</", name, ">\n");
}
