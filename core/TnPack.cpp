#include "core/TnPack.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "core/TnTextElement.h"

namespace {

constexpr int32_t kVersion = 1;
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

uint16_t readNetShort(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t readNetLong(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

TnPack::~TnPack() { clearBuffer(); }

TnString& TnPack::typeName(TnString& name) const {
  name = kTypeName;
  return name;
}

// ---- Output buffer ----

// Makes room for `extra` more bytes plus a NUL; grows to four times the need plus slack.
// Refuses (false, buffer unchanged) when the result would not fit the 32-bit length.
bool TnPack::reserveOutput(int64_t extra, int64_t slack) const {
  const int64_t needed = int64_t{outLength_} + extra;
  if (needed + 1 <= outCapacity_) return true;
  if (needed >= std::numeric_limits<int32_t>::max()) return false;
  int64_t capacity = needed * 4 + slack;
  if (capacity > std::numeric_limits<int32_t>::max()) capacity = needed + 1;
  char* grown = static_cast<char*>(std::malloc(static_cast<size_t>(capacity)));
  if (grown == nullptr) return false;
  if (outLength_ > 0) std::memcpy(grown, out_, static_cast<size_t>(outLength_));
  std::free(out_);
  out_ = grown;
  outCapacity_ = static_cast<int32_t>(capacity);
  return true;
}

// Room for `count` more bytes at the end of the buffer, counted as written and followed by a
// NUL; null, with the buffer unchanged, when it cannot grow. The caller fills every byte, so a
// field goes into the buffer whole or not at all.
char* TnPack::claimOutput(int64_t count, int64_t slack) const {
  const bool fits = int64_t{outLength_} + count + 1 <= outCapacity_;
  if (!fits && !reserveOutput(count, slack)) return nullptr;
  char* at = out_ + outLength_;
  outLength_ += static_cast<int32_t>(count);
  out_[outLength_] = '\0';
  return at;
}

void TnPack::appendBytes(const void* bytes, int64_t count) const {
  if (bytes == nullptr || count <= 0 || !reserveOutput(count, kBinarySlack)) return;
  std::memcpy(out_ + outLength_, bytes, static_cast<size_t>(count));
  outLength_ += static_cast<int32_t>(count);
  out_[outLength_] = '\0';
}

void TnPack::appendText(const char* text, int64_t count) const {
  if (text == nullptr || count <= 0 || !reserveOutput(count, kTextSlack)) return;
  std::memcpy(out_ + outLength_, text, static_cast<size_t>(count));
  outLength_ += static_cast<int32_t>(count);
  out_[outLength_] = '\0';
}

void TnPack::clearBuffer() const {
  std::free(out_);
  out_ = nullptr;
  outLength_ = 0;
  outCapacity_ = 0;
}

void TnPack::dumpBytes() const {
  for (int32_t i = 0; i < outLength_; ++i) std::printf("%d ", static_cast<signed char>(out_[i]));
  std::printf("\n");
}

// ---- Binary writing ----

void TnPack::toBinary() const {
  outLength_ = 0;
  if (char* p = claimOutput(4, kBinarySlack)) putNet32(p, static_cast<uint32_t>(kVersion));
  packBinary();
}

void TnPack::packBinaryFields() const {
  outLength_ = 0;
  packBinary();
}

void TnPack::writeBinaryHeader(int tag, int kind) const {
  if (char* p = claimOutput(4, kBinarySlack)) putHeader(p, tag, kind);
}

void TnPack::writeBinaryInt(int tag, int32_t value) const {
  if (char* p = claimOutput(8, kBinarySlack)) {
    putNet32(putHeader(p, tag, kKindInt), static_cast<uint32_t>(value));
  }
}

void TnPack::writeBinaryChar(int tag, char value) const {
  if (char* p = claimOutput(5, kBinarySlack)) *putHeader(p, tag, kKindChar) = value;
}

void TnPack::writeBinaryBool(int tag, bool value) const {
  if (char* p = claimOutput(5, kBinarySlack)) *putHeader(p, tag, kKindBool) = value ? 1 : 0;
}

void TnPack::writeBinaryFloat(int tag, float value) const {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if (char* p = claimOutput(8, kBinarySlack)) putNet32(putHeader(p, tag, kKindFloat), bits);
}

void TnPack::writeBinaryString(int tag, const TnString& value) const {
  writeStringField(tag, value.cStr(), value.length());
}

void TnPack::writeBinaryCString(int tag, const char* value) const {
  const size_t length = value ? std::strlen(value) : 0;
  writeStringField(tag, value, static_cast<int64_t>(length));
}

void TnPack::writeStringField(int tag, const char* bytes, int64_t length) const {
  if (char* p = claimOutput(8 + length, kBinarySlack)) {
    putBytes(putNet32(putHeader(p, tag, kKindString), static_cast<uint32_t>(length)), bytes,
             length);
  }
}

// The nested record writes its fields straight into this buffer (lent to it for the call),
// and its length is filled in afterwards: the same bytes as packing it apart and copying.
void TnPack::writeBinaryObject(int tag, const TnPack& record) const {
  char* p = claimOutput(12, kBinarySlack);
  if (p == nullptr) return;
  putNet32(putNet32(putHeader(p, tag, kKindObject), static_cast<uint32_t>(record.typeCode())), 0);
  const int32_t lengthAt = outLength_ - 4;
  if (&record == this) return;
  lendBuffer(record);
  record.packBinary();
  lendBuffer(record);
  const uint32_t nested = static_cast<uint32_t>(outLength_ - lengthAt - 4);
  writeNet32(out_ + lengthAt, nested);
}

// ---- Binary reading ----

int TnPack::fromBinary(const void* bytes, int64_t size) {
  if (bytes == nullptr || size < 4) return kReadTooShort;
  clearBuffer();
  if (static_cast<int32_t>(readNetLong(bytes)) != kVersion) return kReadWrongVersion;
  if (size == 4) return kReadNothingAfterVersion;
  ReadAllowance allowance{readMemoryFor(size)};
  readFieldsWithin(static_cast<const unsigned char*>(bytes) + 4, size - 4, allowance);
  return allowance.spent ? kReadOverMemoryBound : kReadOk;
}

void TnPack::unpackBinaryFields(const void* bytes, int64_t count) {
  ReadAllowance allowance{readMemoryFor(count)};
  readFieldsWithin(bytes, count, allowance);
}

bool TnPack::chargeReading(int64_t bytes) {
  ReadAllowance* allowance = reading_ != nullptr ? reading_->allowance : nullptr;
  if (allowance == nullptr) return element_ == nullptr || element_->chargeReading(bytes);
  if (!allowance->spent && bytes <= allowance->left) {
    allowance->left -= bytes;
    return true;
  }
  allowance->spent = true;
  dropRest();
  return false;
}

void TnPack::readFieldsWithin(const void* bytes, int64_t count, ReadAllowance& allowance) {
  clearBuffer();
  BinaryReading here{&allowance, static_cast<const unsigned char*>(bytes),
                     bytes != nullptr && count > 0 ? count : 0};
  BinaryReading* const outer = std::exchange(reading_, &here);
  while (nextBinaryField()) {
    unpackBinary();
    skipUnreadField();
  }
  reading_ = outer;
}

bool TnPack::nextBinaryField() {
  if (reading_ == nullptr || reading_->remaining < 4 || reading_->allowance->spent) return false;
  reading_->tag = readNetShort(reading_->cursor);
  reading_->kind = readNetShort(reading_->cursor + 2);
  reading_->consumed = false;
  reading_->cursor += 4;
  reading_->remaining -= 4;
  return true;
}

void TnPack::dropRest() {
  if (reading_ == nullptr) return;
  reading_->cursor += reading_->remaining;
  reading_->remaining = 0;
}

bool TnPack::startField(int tag, int kind) const {
  return reading_ != nullptr && !reading_->consumed && reading_->tag == tag &&
         reading_->kind == kind;
}

bool TnPack::takeNet32(uint32_t& value) {
  if (reading_->remaining < 4) {
    dropRest();
    return false;
  }
  value = readNetLong(reading_->cursor);
  reading_->cursor += 4;
  reading_->remaining -= 4;
  return true;
}

void TnPack::readBinaryInt(int tag, int32_t& value) {
  uint32_t raw;
  if (!startField(tag, kKindInt) || !takeNet32(raw)) return;
  value = static_cast<int32_t>(raw);
  reading_->consumed = true;
}

void TnPack::readBinaryFloat(int tag, float& value) {
  uint32_t raw;
  if (!startField(tag, kKindFloat) || !takeNet32(raw)) return;
  std::memcpy(&value, &raw, sizeof value);
  reading_->consumed = true;
}

void TnPack::readBinaryChar(int tag, char& value) {
  if (!startField(tag, kKindChar)) return;
  if (reading_->remaining < 1) return dropRest();
  value = static_cast<char>(*reading_->cursor++);
  --reading_->remaining;
  reading_->consumed = true;
}

void TnPack::readBinaryBool(int tag, bool& value) {
  if (!startField(tag, kKindBool)) return;
  if (reading_->remaining < 1) return dropRest();
  value = *reading_->cursor++ != 0;
  --reading_->remaining;
  reading_->consumed = true;
}

void TnPack::readBinaryString(int tag, TnString& value) {
  uint32_t raw;
  if (!startField(tag, kKindString) || !takeNet32(raw)) return;
  const int32_t n = static_cast<int32_t>(raw);
  if (n < 0 || n > reading_->remaining) return dropRest();
  if (n > 0) value.assign(reinterpret_cast<const char*>(reading_->cursor), n);
  reading_->cursor += n;
  reading_->remaining -= n;
  reading_->consumed = true;
}

bool TnPack::takeObjectCode(int tag, int32_t& typeCode) {
  uint32_t raw;
  if (!startField(tag, kKindObject) || !takeNet32(raw)) return false;
  typeCode = static_cast<int32_t>(raw);
  return true;
}

bool TnPack::readObjectBody(TnPack& record) {
  uint32_t raw;
  if (reading_ == nullptr) return false;
  if (&record == this) {
    dropRest();
    return false;
  }
  if (!takeNet32(raw)) return false;
  const int32_t n = static_cast<int32_t>(raw);
  if (n < 0 || n > reading_->remaining) {
    dropRest();
    return false;
  }
  record.readFieldsWithin(reading_->cursor, n, *reading_->allowance);
  reading_->cursor += n;
  reading_->remaining -= n;
  reading_->consumed = true;
  return true;
}

void TnPack::readBinaryObject(int tag, TnPack& record) {
  int32_t type;
  if (!takeObjectCode(tag, type)) return;
  if (type != record.typeCode()) return dropRest();
  readObjectBody(record);
}

void TnPack::skipBinaryObject(int tag) {
  uint32_t type;
  uint32_t raw;
  if (!startField(tag, kKindObject) || !takeNet32(type) || !takeNet32(raw)) return;
  const int32_t n = static_cast<int32_t>(raw);
  if (n < 0 || n > reading_->remaining) return dropRest();
  reading_->cursor += n;
  reading_->remaining -= n;
  reading_->consumed = true;
}

// An unread field is passed over by its kind; a field of no known kind ends the record.
void TnPack::skipUnreadField() {
  if (reading_ == nullptr || reading_->consumed) return;
  int32_t scratchInt = 0;
  char scratchChar = 0;
  bool scratchBool = false;
  float scratchFloat = 0;
  switch (reading_->kind) {
    case kKindInt:
      return readBinaryInt(reading_->tag, scratchInt);
    case kKindObject:
      return skipBinaryObject(reading_->tag);
    case kKindString: {
      uint32_t raw;
      if (!takeNet32(raw)) return;
      const int32_t n = static_cast<int32_t>(raw);
      if (n < 0 || n > reading_->remaining) return dropRest();
      reading_->cursor += n;
      reading_->remaining -= n;
      reading_->consumed = true;
      return;
    }
    case kKindChar:
      return readBinaryChar(reading_->tag, scratchChar);
    case kKindBool:
      return readBinaryBool(reading_->tag, scratchBool);
    case kKindFloat:
      return readBinaryFloat(reading_->tag, scratchFloat);
    default:
      reading_->remaining = 0;
  }
}

// ---- Text writing ----

// A scalar line: tabs, <name>value</name> and a line end, claimed in one piece. The characters
// that would make the document unreadable are written as entities, which the reader decodes.
void TnPack::writeTextLine(const char* name, const char* value, int64_t valueLength) const {
  const int64_t nameLength = static_cast<int64_t>(std::strlen(name));
  const int64_t escaped = escapedLength(value, valueLength);
  const int64_t lineLength = depth_ + 2 * nameLength + escaped + 6;
  char* p = claimOutput(lineLength, kTextSlack);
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

void TnPack::writeTextString(const char* name, const TnString& value) const {
  writeTextLine(name, value.cStr(), value.length());
}

void TnPack::writeTextCString(const char* name, const char* value) const {
  writeTextLine(name, value ? value : "", value ? static_cast<int64_t>(std::strlen(value)) : 0);
}

void TnPack::writeTextInt(const char* name, int32_t value) const {
  char text[16];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  writeTextLine(name, text, end - text);
}

void TnPack::writeTextChar(const char* name, char value) const {
  writeTextInt(name, static_cast<signed char>(value));
}

void TnPack::writeTextBool(const char* name, bool value) const {
  writeTextLine(name, value ? "1" : "0", 1);
}

void TnPack::writeTextFloat(const char* name, float value) const {
  char text[128];
  const int n = std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  writeTextLine(name, text, n < static_cast<int>(sizeof text) ? n : sizeof text - 1);
}

// One line of the text form: `tabs` tabs and then the pieces, claimed in one piece.
void TnPack::appendLine(int tabs, std::initializer_list<std::string_view> pieces) const {
  int64_t lineLength = tabs > 0 ? tabs : 0;
  for (std::string_view piece : pieces) lineLength += static_cast<int64_t>(piece.size());
  char* p = claimOutput(lineLength, kTextSlack);
  if (p == nullptr) return;
  p = putTabs(p, tabs);
  for (std::string_view piece : pieces) {
    p = putBytes(p, piece.data(), static_cast<int64_t>(piece.size()));
  }
}

// The record as a nested element at `depth`, appended: its object line, its fields one tab
// deeper, its end (without a line end at depth 0, where the document ends).
void TnPack::appendRecordText(int depth) const {
  // One buffer per thread for the type names: the name is written out before the fields are,
  // so the nested records that reuse it never overwrite a name still needed.
  thread_local TnString name;
  typeName(name);
  appendLine(depth, {"<object type = '", std::string_view(name.cStr(), name.length()), "'>\n"});
  depth_ = depth + 1;
  packText();
  depth_ = depth;
  appendLine(depth, {depth > 0 ? "</object>\n" : "</object>"});
}

void TnPack::packTextNested() const {
  outLength_ = 0;
  appendRecordText(depth_);
}

void TnPack::toText() const {
  outLength_ = 0;
  depth_ = 0;
  writeTextInt("version", kVersion);
  appendRecordText(0);
}

// Lends this buffer to `record`, which appends to it: no copy per level of nesting.
void TnPack::lendBuffer(const TnPack& record) const {
  std::swap(out_, record.out_);
  std::swap(outLength_, record.outLength_);
  std::swap(outCapacity_, record.outCapacity_);
}

void TnPack::writeTextObject(const char* name, const TnPack& record) const {
  appendLine(depth_, {"<", name, ">\n"});
  if (&record != this) {
    lendBuffer(record);
    record.appendRecordText(depth_ + 1);
    lendBuffer(record);
  }
  appendLine(depth_, {"</", name, ">\n"});
}

void TnPack::printText() const {
  toText();
  std::fwrite(buffer(), 1, static_cast<size_t>(outLength_), stdout);
  std::fputc('\n', stdout);
}
