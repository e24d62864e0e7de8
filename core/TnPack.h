// Serialisable base of every record: the per-object pack state, the tagged binary form
// (a version word, then fields of 16-bit tag, 16-bit kind and payload, all big-endian) and
// the writers of the indented text form.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>

#include "core/TnBase.h"
#include "core/TnString.h"

class TnTextElement;

// Field kinds of the binary form; kind 0 and kinds above 6 do not exist.
enum TnKind : int {
  kKindInt = 1,
  kKindChar = 2,
  kKindString = 3,
  kKindObject = 4,
  kKindFloat = 5,
  kKindBool = 6,
};

// Whole-document results of fromBinary and fromText.
enum TnReadResult : int {
  kReadOk = 0,
  kReadTooShort = 1,
  kReadNothingAfterVersion = 2,
  kReadWrongVersion = 3,
  kReadMalformedText = 4,
  kReadNoRoot = 5,
  // The document would take more memory than a small multiple of its size (a list or table of
  // many tiny fields, each of which makes a whole element): reading stopped there.
  kReadOverMemoryBound = 6,
  // The text declares a document type, which the text form never carries; nothing was read.
  kReadDocumentType = 7,
};

// The memory a read may make in lists and tables: this many bytes per byte of the document,
// and never less than the floor, so that small documents are never refused.
inline constexpr int64_t kReadMemoryPerByte = 16;
inline constexpr int64_t kReadMemoryFloor = int64_t{1} << 20;
inline int64_t readMemoryFor(int64_t documentBytes) {
  constexpr int64_t kLargest = INT64_MAX / kReadMemoryPerByte;
  return std::max(kReadMemoryFloor, std::min(documentBytes, kLargest) * kReadMemoryPerByte);
}

// Big-endian reads of unaligned bytes. REQUIRES: 2 (or 4) readable bytes at p.
uint16_t readNetShort(const void* p);
uint32_t readNetLong(const void* p);

// The names under which the text form reads back a repeated field: base, base1, base2, ...
class TnNumberedName {
 public:
  // The bases are the form's own short names; a longer one is cut at kMaxBase bytes.
  explicit TnNumberedName(const char* base) : baseLength_(std::min(std::strlen(base), kMaxBase)) {
    std::memcpy(text_, base, baseLength_);
    text_[baseLength_] = '\0';
  }

  const char* cStr() const { return text_; }
  void setNumber(int number) {
    *std::to_chars(text_ + baseLength_, text_ + sizeof text_ - 1, number).ptr = '\0';
  }

  static constexpr std::size_t kMaxBase = 12;

 private:
  char text_[kMaxBase + 12];
  std::size_t baseLength_;
};

class TnPack : public TnBase {
 public:
  static constexpr int kTypeCode = 71;
  static constexpr const char* kTypeName = "pack";

  TnPack() = default;
  // Copies and moves never share pack state: the target starts (or stays) with its own.
  TnPack(const TnPack&) : TnBase() {}
  TnPack(TnPack&&) noexcept : TnBase() {}
  TnPack& operator=(const TnPack&) { return *this; }
  TnPack& operator=(TnPack&&) noexcept { return *this; }
  ~TnPack() override;

  // The seven operations every record gives, in this order.
  int typeCode() const override { return kTypeCode; }
  virtual void packBinary() const = 0;
  virtual void unpackBinary() = 0;
  virtual TnString& typeName(TnString& name) const;
  virtual void packText() const = 0;
  virtual void unpackText() = 0;

  // Whole documents and the output buffer.
  void toBinary() const;
  void packBinaryFields() const;
  int fromBinary(const void* bytes, int64_t size);
  void unpackBinaryFields(const void* bytes, int64_t count);
  void toText() const;
  void packTextNested() const;
  void printText() const;
  const char* buffer() const { return out_ ? out_ : ""; }
  int32_t length() const { return outLength_; }
  void clearBuffer() const;
  void dumpBytes() const;

  // Binary writers: a field header, then the payload of its kind.
  void writeBinaryHeader(int tag, int kind) const;
  void writeBinaryInt(int tag, int32_t value) const;
  void writeBinaryChar(int tag, char value) const;
  void writeBinaryBool(int tag, bool value) const;
  void writeBinaryFloat(int tag, float value) const;
  void writeBinaryString(int tag, const TnString& value) const;
  void writeBinaryCString(int tag, const char* value) const;
  void writeBinaryObject(int tag, const TnPack& record) const;
  void appendBytes(const void* bytes, int64_t count) const;

  // Binary field loop and readers. A reader acts only when the current field is unconsumed
  // and its tag and kind match; short or inconsistent data drops the rest of the record.
  bool nextBinaryField();
  void readBinaryInt(int tag, int32_t& value);
  void readBinaryChar(int tag, char& value);
  void readBinaryBool(int tag, bool& value);
  void readBinaryFloat(int tag, float& value);
  void readBinaryString(int tag, TnString& value);
  void readBinaryObject(int tag, TnPack& record);
  void skipBinaryObject(int tag);
  void skipUnreadField();
  // The two halves of reading an object field, for readers that choose the record by its code:
  // the header check and the type code, then the length and the record's own bytes.
  bool takeObjectCode(int tag, int32_t& typeCode);
  bool readObjectBody(TnPack& record);
  void dropRest();
  bool fieldConsumed() const { return reading_ != nullptr && reading_->consumed; }
  // Counts memory that a list or table makes for an element against what the document being
  // read (binary or text) may take; false once it is spent, and the rest of the document then
  // reads as absent. True when no document is being read.
  [[nodiscard]] bool chargeReading(int64_t bytes);
  int currentTag() const { return reading_ != nullptr ? reading_->tag : 0; }
  int currentKind() const { return reading_ != nullptr ? reading_->kind : 0; }

  // Text writers: one element per field at the current depth.
  void writeTextHeader() const {}
  void writeTextString(const char* name, const TnString& value) const;
  void writeTextCString(const char* name, const char* value) const;
  void writeTextInt(const char* name, int32_t value) const;
  void writeTextChar(const char* name, char value) const;
  void writeTextBool(const char* name, bool value) const;
  void writeTextFloat(const char* name, float value) const;
  void writeTextObject(const char* name, const TnPack& record) const;
  void appendText(const char* text, int64_t count) const;

  // Text readers: take a field by name from the current text element, when it is there.
  int fromText(const char* text, int64_t length);
  void unpackTextElement(TnTextElement* element);
  void readTextString(const char* name, TnString& value);
  void readTextInt(const char* name, int32_t& value);
  void readTextChar(const char* name, char& value);
  void readTextBool(const char* name, bool& value);
  void readTextFloat(const char* name, float& value);
  void readTextObject(const char* name, TnPack& record);
  bool hasTextField(const char* name) const;

  // Overloads by member type, so that shared code can walk a field table.
  void writeBinaryValue(int tag, int32_t v) const { writeBinaryInt(tag, v); }
  void writeBinaryValue(int tag, char v) const { writeBinaryChar(tag, v); }
  void writeBinaryValue(int tag, bool v) const { writeBinaryBool(tag, v); }
  void writeBinaryValue(int tag, float v) const { writeBinaryFloat(tag, v); }
  void writeBinaryValue(int tag, const TnString& v) const { writeBinaryString(tag, v); }
  void writeBinaryValue(int tag, const TnPack& v) const { writeBinaryObject(tag, v); }
  void readBinaryValue(int tag, int32_t& v) { readBinaryInt(tag, v); }
  void readBinaryValue(int tag, char& v) { readBinaryChar(tag, v); }
  void readBinaryValue(int tag, bool& v) { readBinaryBool(tag, v); }
  void readBinaryValue(int tag, float& v) { readBinaryFloat(tag, v); }
  void readBinaryValue(int tag, TnString& v) { readBinaryString(tag, v); }
  void readBinaryValue(int tag, TnPack& v) { readBinaryObject(tag, v); }
  void writeTextValue(const char* name, int32_t v) const { writeTextInt(name, v); }
  void writeTextValue(const char* name, char v) const { writeTextChar(name, v); }
  void writeTextValue(const char* name, bool v) const { writeTextBool(name, v); }
  void writeTextValue(const char* name, float v) const { writeTextFloat(name, v); }
  void writeTextValue(const char* name, const TnString& v) const { writeTextString(name, v); }
  void writeTextValue(const char* name, const TnPack& v) const { writeTextObject(name, v); }
  void readTextValue(const char* name, int32_t& v) { readTextInt(name, v); }
  void readTextValue(const char* name, char& v) { readTextChar(name, v); }
  void readTextValue(const char* name, bool& v) { readTextBool(name, v); }
  void readTextValue(const char* name, float& v) { readTextFloat(name, v); }
  void readTextValue(const char* name, TnString& v) { readTextString(name, v); }
  void readTextValue(const char* name, TnPack& v) { readTextObject(name, v); }

  // Enumerations travel as int fields.
  template <class E>
  requires std::is_enum_v<E>
  void writeBinaryValue(int tag, E v) const { writeBinaryInt(tag, static_cast<int32_t>(v)); }
  template <class E>
  requires std::is_enum_v<E>
  void readBinaryValue(int tag, E& v) {
    int32_t raw = static_cast<int32_t>(v);
    readBinaryInt(tag, raw);
    v = static_cast<E>(raw);
  }
  template <class E>
  requires std::is_enum_v<E>
  void writeTextValue(const char* name, E v) const { writeTextInt(name, static_cast<int32_t>(v)); }
  template <class E>
  requires std::is_enum_v<E>
  void readTextValue(const char* name, E& v) {
    int32_t raw = static_cast<int32_t>(v);
    readTextInt(name, raw);
    v = static_cast<E>(raw);
  }

 protected:
  int textDepth() const { return depth_; }

 private:
  bool reserveOutput(int64_t extra, int64_t slack) const;
  char* claimOutput(int64_t count, int64_t slack) const;
  void writeStringField(int tag, const char* bytes, int64_t length) const;
  void writeTextLine(const char* name, const char* value, int64_t valueLength) const;
  void appendLine(int tabs, std::initializer_list<std::string_view> pieces) const;
  std::optional<std::string_view> textValue(const char* name) const;
  void appendRecordText(int depth) const;
  void lendBuffer(const TnPack& record) const;
  bool startField(int tag, int kind) const;
  bool takeNet32(uint32_t& value);
  struct ReadAllowance;
  // Reads the fields within `count` bytes, making no more memory than the allowance leaves.
  void readFieldsWithin(const void* bytes, int64_t count, ReadAllowance& allowance);

  // Output buffer. It belongs to the pack state, which a const record may fill.
  mutable char* out_ = nullptr;
  mutable int32_t outLength_ = 0;
  mutable int32_t outCapacity_ = 0;
  mutable int32_t depth_ = 0;

  // Where reading the binary form stands: a cursor into the caller's bytes and the header of the
  // current field. It lives on the stack of unpackBinaryFields, so a record carries only a
  // pointer to it, set while the record is being read; the readers do nothing without one.
  struct ReadAllowance {
    int64_t left = 0;
    bool spent = false;
  };
  struct BinaryReading {
    ReadAllowance* allowance = nullptr;  // the whole document's, shared by nested records
    const unsigned char* cursor = nullptr;
    int64_t remaining = 0;
    int32_t tag = 0;
    int32_t kind = 0;
    bool consumed = false;
  };
  BinaryReading* reading_ = nullptr;

 protected:
  TnTextElement* element_ = nullptr;
};
