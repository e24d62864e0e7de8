// Serialisable base of every record: the seven operations every record gives, whole documents
// in the tagged binary form (a version word, then fields of 16-bit tag, 16-bit kind and payload,
// all big-endian) and the indented text form, and the readers of both forms. Writing goes
// through a writer (core/TnWriter.h) and keeps no state in the record; reading keeps its state
// on the stack of the reading call.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "core/TnBase.h"
#include "core/TnBytes.h"
#include "core/TnString.h"
#include "core/TnWriter.h"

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

// The version word that opens a document of either form.
inline constexpr int32_t kFormVersion = 1;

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

// A document that arrived compressed may be a thousand times the bytes that carried it, and so
// may its allowance above: a small reply could make gigabytes of records. Such a document may
// also make no more than this many bytes per byte that arrived, plus a fixed part. Honest
// answers need far less: a list of jobs all alike, the most compressible of them, makes about
// 480 bytes of records per byte on the wire, and any answer within the fixed part reads whatever
// its compression. A list of empty records packed as tightly as deflate allows would make two
// hundred times the multiple.
inline constexpr int64_t kReadMemoryPerArrivedByte = 1024;
inline constexpr int64_t kReadMemoryArrivedFloor = int64_t{64} << 20;
inline int64_t readMemoryForArrived(int64_t documentBytes, int64_t arrivedBytes) {
  constexpr int64_t kLargest = INT64_MAX / kReadMemoryPerArrivedByte - kReadMemoryArrivedFloor;
  const int64_t byArrival =
      kReadMemoryArrivedFloor +
      std::clamp<int64_t>(arrivedBytes, 0, kLargest) * kReadMemoryPerArrivedByte;
  return std::min(readMemoryFor(documentBytes), byArrival);
}

// Records nest a few levels deep (a job's child jobs nest in turn); a binary document that nests
// objects deeper than this is read down to this depth and no further, rather than risking the
// stack in reading, copying or freeing what it built.
inline constexpr int32_t kReadMaxObjectDepth = 1000;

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
  // Copies and moves never share the reading state: the target starts (or stays) with its own.
  TnPack(const TnPack&) : TnBase() {}
  TnPack(TnPack&&) noexcept : TnBase() {}
  TnPack& operator=(const TnPack&) { return *this; }
  TnPack& operator=(TnPack&&) noexcept { return *this; }
  ~TnPack() override = default;

  // The seven operations every record gives, in this order. Writing goes to the writer passed
  // in and leaves the record untouched.
  int typeCode() const override { return kTypeCode; }
  virtual void packBinary(TnBinaryWriter& out) const = 0;
  virtual void unpackBinary() = 0;
  virtual TnString& typeName(TnString& name) const;
  virtual void packText(TnTextWriter& out) const = 0;
  virtual void unpackText() = 0;

  // Whole documents, handed to the caller: no bytes at all when the document would be longer
  // than TnWriter::kLargestDocument or memory runs out. A caller that writes many documents
  // keeps a writer and calls its writeDocument, which reuses the writer's room.
  [[nodiscard]] TnBytes toBinary() const;
  // The fields alone, as a nested record carries them.
  [[nodiscard]] TnBytes packBinaryFields() const;
  [[nodiscard]] TnBytes toText() const;
  // The record as a nested record at depth 0, without the version element.
  [[nodiscard]] TnBytes packTextNested() const;
  // The text form and a line end to standard output, with the value of every secure string
  // shown as "****".
  void printText() const;
  int fromBinary(const void* bytes, int64_t size);
  // The same within an allowance the caller chooses (readMemoryForArrived for a document that
  // arrived compressed). `metSecret` comes back true when a secure string took a value from the
  // document, so that the caller wipes the bytes it holds.
  int fromBinary(const void* bytes, int64_t size, int64_t memoryAllowance, bool& metSecret);
  void unpackBinaryFields(const void* bytes, int64_t count);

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
  // The type code of the current object field, when the field is unconsumed, has this tag and
  // the object kind and holds one; nothing is consumed. Two fields of one tag are told apart
  // this way by the type of the record they carry.
  [[nodiscard]] bool peekObjectCode(int tag, int32_t& typeCode) const;
  bool readObjectBody(TnPack& record);
  void dropRest();
  bool fieldConsumed() const { return reading_ != nullptr && reading_->consumed; }
  // Counts memory that a list or table makes for an element against what the document being
  // read (binary or text) may take; false once it is spent, and the rest of the document then
  // reads as absent. True when no document is being read.
  [[nodiscard]] bool chargeReading(int64_t bytes);
  int currentTag() const { return reading_ != nullptr ? reading_->tag : 0; }
  int currentKind() const { return reading_ != nullptr ? reading_->kind : 0; }

  // Text readers: take a field by name from the current text element, when it is there.
  int fromText(const char* text, int64_t length);
  void unpackTextElement(TnTextElement* element);
  void readTextString(const char* name, TnString& value);
  void readTextInt(const char* name, int32_t& value);
  void readTextChar(const char* name, char& value);
  void readTextBool(const char* name, bool& value);
  void readTextFloat(const char* name, float& value);
  // True when the element held the field as a nested record, which the record then read.
  bool readTextObject(const char* name, TnPack& record);
  bool hasTextField(const char* name) const;

  // Overloads by member type, so that shared code can walk a field table.
  void readBinaryValue(int tag, int32_t& v) { readBinaryInt(tag, v); }
  void readBinaryValue(int tag, char& v) { readBinaryChar(tag, v); }
  void readBinaryValue(int tag, bool& v) { readBinaryBool(tag, v); }
  void readBinaryValue(int tag, float& v) { readBinaryFloat(tag, v); }
  void readBinaryValue(int tag, TnString& v) { readBinaryString(tag, v); }
  void readBinaryValue(int tag, TnPack& v) { readBinaryObject(tag, v); }
  void readTextValue(const char* name, int32_t& v) { readTextInt(name, v); }
  void readTextValue(const char* name, char& v) { readTextChar(name, v); }
  void readTextValue(const char* name, bool& v) { readTextBool(name, v); }
  void readTextValue(const char* name, float& v) { readTextFloat(name, v); }
  void readTextValue(const char* name, TnString& v) { readTextString(name, v); }
  void readTextValue(const char* name, TnPack& v) { readTextObject(name, v); }

  // Enumerations travel as int fields.
  template <class E>
  requires std::is_enum_v<E>
  void readBinaryValue(int tag, E& v) {
    int32_t raw = static_cast<int32_t>(v);
    readBinaryInt(tag, raw);
    v = static_cast<E>(raw);
  }
  template <class E>
  requires std::is_enum_v<E>
  void readTextValue(const char* name, E& v) {
    int32_t raw = static_cast<int32_t>(v);
    readTextInt(name, raw);
    v = static_cast<E>(raw);
  }

 private:
  std::optional<std::string_view> textValue(const char* name) const;
  bool startField(int tag, int kind) const;
  bool takeNet32(uint32_t& value);
  struct ReadAllowance;
  // Reads the fields within `count` bytes, making no more memory than the allowance leaves.
  void readFieldsWithin(const void* bytes, int64_t count, ReadAllowance& allowance);

  // Where reading the binary form stands: a cursor into the caller's bytes and the header of the
  // current field. It lives on the stack of unpackBinaryFields, so a record carries only a
  // pointer to it, set while the record is being read; the readers do nothing without one.
  struct ReadAllowance {
    int64_t left = 0;
    bool spent = false;
    // A secure string took a value from the document.
    bool metSecret = false;
    // Objects open around the field being read.
    int32_t depth = 0;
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
