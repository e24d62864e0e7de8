#include "core/TnPack.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/TnTextElement.h"

uint16_t readNetShort(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t readNetLong(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

TnString& TnPack::typeName(TnString& name) const {
  name = kTypeName;
  return name;
}

// ---- Whole documents ----

namespace {

// What one writing call of a fresh writer makes of the record, handed over.
template <class Writer>
TnBytes writtenBy(const TnPack& record, void (Writer::*write)(const TnPack&)) {
  Writer out;
  (out.*write)(record);
  return out.take();
}

}  // namespace

TnBytes TnPack::toBinary() const { return writtenBy(*this, &TnBinaryWriter::writeDocument); }

TnBytes TnPack::packBinaryFields() const { return writtenBy(*this, &TnBinaryWriter::writeFields); }

TnBytes TnPack::toText() const { return writtenBy(*this, &TnTextWriter::writeDocument); }

TnBytes TnPack::packTextNested() const { return writtenBy(*this, &TnTextWriter::writeRecord); }

// Printed text is for people: secrets are masked.
void TnPack::printText() const {
  TnTextWriter out(true);
  out.writeDocument(*this);
  const TnBytes text = out.take();
  std::fwrite(text.data(), 1, static_cast<size_t>(text.length()), stdout);
  std::fputc('\n', stdout);
}

// ---- Binary reading ----

int TnPack::fromBinary(const void* bytes, int64_t size) {
  bool metSecret = false;
  return fromBinary(bytes, size, readMemoryFor(size), metSecret);
}

int TnPack::fromBinary(const void* bytes, int64_t size, int64_t memoryAllowance, bool& metSecret) {
  metSecret = false;
  if (bytes == nullptr || size < 4) return kReadTooShort;
  if (static_cast<int32_t>(readNetLong(bytes)) != kFormVersion) return kReadWrongVersion;
  if (size == 4) return kReadNothingAfterVersion;
  ReadAllowance allowance{memoryAllowance};
  readFieldsWithin(static_cast<const unsigned char*>(bytes) + 4, size - 4, allowance);
  metSecret = allowance.metSecret;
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
  if (n > 0) {
    value.assign(reinterpret_cast<const char*>(reading_->cursor), n);
    reading_->allowance->metSecret |= value.isSecure();
  }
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

bool TnPack::peekObjectCode(int tag, int32_t& typeCode) const {
  if (!startField(tag, kKindObject) || reading_->remaining < 4) return false;
  typeCode = static_cast<int32_t>(readNetLong(reading_->cursor));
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
  ReadAllowance& allowance = *reading_->allowance;
  if (n < 0 || n > reading_->remaining || allowance.depth >= kReadMaxObjectDepth) {
    dropRest();
    return false;
  }
  ++allowance.depth;
  record.readFieldsWithin(reading_->cursor, n, allowance);
  --allowance.depth;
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
