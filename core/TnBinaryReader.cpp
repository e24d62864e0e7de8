/*
 * Reads a record's fields out of a byte buffer. readFields loops on nextBinaryField, offers each
 * header to the record's unpackBinary, which calls the typed readers, and then skips whatever none
 * of them took. Each typed reader acts only on an unconsumed field whose tag and kind match, and
 * short data drops the rest of the record. Object fields narrow remaining_ to the nested length
 * and restore the outer position afterward, and a thread-local chain lets a record find the reader
 * that is filling it.
 */
#include "core/TnBinaryReader.h"

#include <cstring>
#include <utility>

#include "core/TnPack.h"
#include "core/TnString.h"

namespace {

// The innermost reader of this thread: a document may be read while another one is (a record
// copied through its binary form in the middle of a read).
thread_local TnBinaryReader* tCurrentReader = nullptr;

}  // namespace

// Pushes this reader on the thread's chain, and the destructor pops it, so readers on one thread
// must be destroyed in reverse order of creation. A null buffer or a count of zero or less reads
// as no bytes.
TnBinaryReader::TnBinaryReader(const void* bytes, int64_t count, int64_t memoryAllowance)
    : cursor_(static_cast<const unsigned char*>(bytes)),
      remaining_(bytes != nullptr && count > 0 ? count : 0),
      allowance_{memoryAllowance},
      outer_(std::exchange(tCurrentReader, this)) {}

TnBinaryReader::~TnBinaryReader() { tCurrentReader = outer_; }

TnBinaryReader* TnBinaryReader::readingOf(const TnPack& record) {
  TnBinaryReader* reader = tCurrentReader;
  return reader != nullptr && reader->record_ == &record ? reader : nullptr;
}

void TnBinaryReader::readFields(TnPack& record) {
  // Saved and restored so that a nested readFields, reached through readObjectBody, leaves the
  // outer record current when it returns.
  const TnPack* outer = std::exchange(record_, &record);
  while (nextBinaryField()) {
    record.unpackBinary(*this);
    // Does nothing once a reader marked the field consumed; otherwise it moves past the value so
    // that the next header lines up.
    skipUnreadField();
  }
  record_ = outer;
}

bool TnBinaryReader::nextBinaryField() {
  // A header is 4 bytes: a 2-byte tag, then a 2-byte kind. With 3 trailing bytes the loop ends and
  // they stay unread.
  if (remaining_ < 4 || allowance_.spent) return false;
  tag_ = readNetShort(cursor_);
  kind_ = readNetShort(cursor_ + 2);
  consumed_ = false;
  advance(4);
  return true;
}

void TnBinaryReader::advance(int64_t count) {
  cursor_ += count;
  remaining_ -= count;
}

void TnBinaryReader::dropRest() { advance(remaining_); }

bool TnBinaryReader::startField(int tag, int kind) const {
  return !consumed_ && tag_ == tag && kind_ == kind;
}

bool TnBinaryReader::takeNet32(uint32_t& value) {
  // A value cut short drops the rest, so later fields are never read from the middle of it.
  if (remaining_ < 4) {
    dropRest();
    return false;
  }
  value = readNetLong(cursor_);
  advance(4);
  return true;
}

bool TnBinaryReader::charge(int64_t bytes) {
  if (!allowance_.spent && bytes <= allowance_.left) {
    allowance_.left -= bytes;
    return true;
  }
  // Spent is sticky: later charges fail, even for 0 bytes, and nextBinaryField stops every record
  // loop.
  allowance_.spent = true;
  dropRest();
  return false;
}

void TnBinaryReader::readBinaryInt(int tag, int32_t& value) {
  uint32_t raw;
  if (!startField(tag, kKindInt) || !takeNet32(raw)) return;
  value = static_cast<int32_t>(raw);
  consumed_ = true;
}

void TnBinaryReader::readBinaryFloat(int tag, float& value) {
  uint32_t raw;
  if (!startField(tag, kKindFloat) || !takeNet32(raw)) return;
  std::memcpy(&value, &raw, sizeof value);
  consumed_ = true;
}

void TnBinaryReader::readBinaryChar(int tag, char& value) {
  if (!startField(tag, kKindChar)) return;
  if (remaining_ < 1) return dropRest();
  value = static_cast<char>(*cursor_);
  advance(1);
  consumed_ = true;
}

void TnBinaryReader::readBinaryBool(int tag, bool& value) {
  if (!startField(tag, kKindBool)) return;
  if (remaining_ < 1) return dropRest();
  value = *cursor_ != 0;
  advance(1);
  consumed_ = true;
}

void TnBinaryReader::readBinaryString(int tag, TnString& value) {
  uint32_t raw;
  if (!startField(tag, kKindString) || !takeNet32(raw)) return;
  const auto n = static_cast<int32_t>(raw);
  // The length is signed, so a raw value with the top bit set becomes negative and, like one
  // longer than the bytes left, drops the rest. A zero length consumes the field but leaves value
  // unchanged.
  if (n < 0 || n > remaining_) return dropRest();
  if (n > 0) {
    value.assign(reinterpret_cast<const char*>(cursor_), n);
    allowance_.metSecret |= value.isSecure();
  }
  advance(n);
  consumed_ = true;
}

bool TnBinaryReader::takeObjectCode(int tag, int32_t& typeCode) {
  uint32_t raw;
  if (!startField(tag, kKindObject) || !takeNet32(raw)) return false;
  typeCode = static_cast<int32_t>(raw);
  return true;
}

bool TnBinaryReader::peekObjectCode(int tag, int32_t& typeCode) const {
  if (!startField(tag, kKindObject) || remaining_ < 4) return false;
  typeCode = static_cast<int32_t>(readNetLong(cursor_));
  return true;
}

// The nested record reads the next `n` bytes as a record of its own; the field around it then
// goes on after them, whatever the nested record made of them. A record named inside itself
// reads nothing.
bool TnBinaryReader::readObjectBody(TnPack& record) {
  uint32_t raw;
  if (&record == record_) {
    dropRest();
    return false;
  }
  if (!takeNet32(raw)) return false;
  const auto n = static_cast<int32_t>(raw);
  // With remaining_ 100 and n 30, the nested record sees 30 bytes, and after is 70.
  if (n < 0 || n > remaining_ || allowance_.depth >= kReadMaxObjectDepth) {
    dropRest();
    return false;
  }
  const unsigned char* const end = cursor_ + n;
  const int64_t after = remaining_ - n;
  // Saved because the nested nextBinaryField overwrites them; the cursor is reset to end even if
  // the nested read stopped early.
  const int32_t tag = tag_;
  const int32_t kind = kind_;
  remaining_ = n;
  ++allowance_.depth;
  readFields(record);
  --allowance_.depth;
  cursor_ = end;
  remaining_ = after;
  tag_ = tag;
  kind_ = kind;
  consumed_ = true;
  return true;
}

void TnBinaryReader::readObject(int tag, TnPack& record) {
  int32_t type;
  if (!takeObjectCode(tag, type)) return;
  if (type != record.typeCode()) return dropRest();
  readObjectBody(record);
}

void TnBinaryReader::skipBinaryObject(int tag) {
  uint32_t type;
  uint32_t raw;
  // The type code is read and ignored, since only the length matters for skipping.
  if (!startField(tag, kKindObject) || !takeNet32(type) || !takeNet32(raw)) return;
  const auto n = static_cast<int32_t>(raw);
  if (n < 0 || n > remaining_) return dropRest();
  advance(n);
  consumed_ = true;
}

void TnBinaryReader::skipUnreadField() {
  if (consumed_) return;
  int32_t scratchInt = 0;
  char scratchChar = 0;
  bool scratchBool = false;
  float scratchFloat = 0;
  switch (kind_) {
    case kKindInt:
      // Uses the current tag so that startField matches; the value lands in a scratch variable and
      // is discarded.
      return readBinaryInt(tag_, scratchInt);
    case kKindObject:
      return skipBinaryObject(tag_);
    case kKindString: {
      uint32_t raw;
      if (!takeNet32(raw)) return;
      const auto n = static_cast<int32_t>(raw);
      if (n < 0 || n > remaining_) return dropRest();
      advance(n);
      consumed_ = true;
      return;
    }
    case kKindChar:
      return readBinaryChar(tag_, scratchChar);
    case kKindBool:
      return readBinaryBool(tag_, scratchBool);
    case kKindFloat:
      return readBinaryFloat(tag_, scratchFloat);
    default:
      // The cursor is not moved, but nextBinaryField now sees no bytes and ends the record.
      remaining_ = 0;
  }
}
