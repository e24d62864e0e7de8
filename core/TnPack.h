// Serialisable base of every record: the seven operations every record gives, and whole
// documents in the tagged binary form (a version word, then fields of 16-bit tag, 16-bit kind and
// payload, all big-endian) and the indented text form. Writing goes through a writer
// (core/TnWriter.h), reading through a reader (core/TnBinaryReader.h, core/TnTextReader.h); both
// are passed down the calls, so that a record keeps no state of either.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/TnBase.h"
#include "core/TnBytes.h"
#include "core/TnString.h"
#include "core/TnWriter.h"

class TnBinaryReader;
class TnTextReader;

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
// What may be made of what arrived: `floor` and `perByte` bytes for each byte that arrived,
// short of overflow however many arrived.
inline constexpr int64_t allowanceForArrived(int64_t arrivedBytes, int64_t floor, int64_t perByte) {
  const int64_t largest = (INT64_MAX - floor) / perByte;
  return floor + std::clamp<int64_t>(arrivedBytes, 0, largest) * perByte;
}
inline int64_t readMemoryForArrived(int64_t documentBytes, int64_t arrivedBytes) {
  return std::min(
      readMemoryFor(documentBytes),
      allowanceForArrived(arrivedBytes, kReadMemoryArrivedFloor, kReadMemoryPerArrivedByte));
}

// Records nest a few levels deep (a job's child jobs nest in turn); a binary document that nests
// objects deeper than this is read down to this depth and no further, rather than risking the
// stack in reading, copying or freeing what it built.
inline constexpr int32_t kReadMaxObjectDepth = 1000;

// Big-endian reads of unaligned bytes, inline: every field header and length goes through them.
// REQUIRES: 2 (or 4) readable bytes at p.
inline uint16_t readNetShort(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}
inline uint32_t readNetLong(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

class TnPack : public TnBase {
 public:
  static constexpr int kTypeCode = 71;
  static constexpr const char* kTypeName = "pack";

  // The seven operations every record gives, in this order. Writing goes to the writer passed
  // in and leaves the record untouched; reading comes from the reader passed in.
  int typeCode() const override { return kTypeCode; }
  virtual void packBinary(TnBinaryWriter& out) const = 0;
  // Called for every field of the record read, with the field's header current.
  virtual void unpackBinary(TnBinaryReader& in) = 0;
  virtual TnString& typeName(TnString& name) const;
  virtual void packText(TnTextWriter& out) const = 0;
  virtual void unpackText(TnTextReader& in) = 0;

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
  int fromText(const char* text, int64_t length);

  // For a list of records, which a text may fill ahead (core/TnTextElement.h): a new element of
  // the list's type, and what reading one charges against the document's allowance; none and 0
  // for every other record.
  virtual TnPack* newTextItem() const { return nullptr; }
  virtual int64_t textItemCharge() const { return 0; }

  // For a field that reads itself (TnCustomField in core/TnRecord.h), which is handed the record
  // it belongs to: the readers of the document that is reading this record's fields on this
  // thread (core/TnBinaryReader.h, core/TnTextReader.h). Called on a record that is not being
  // read, they read nothing.
  bool takeObjectCode(int tag, int32_t& typeCode);
  [[nodiscard]] bool peekObjectCode(int tag, int32_t& typeCode) const;
  bool readObjectBody(TnPack& record);
  void readBinaryObject(int tag, TnPack& record);
  void dropRest();
  bool fieldConsumed() const;
  // True when the element held the field as a nested record, which the record then read.
  bool readTextObject(const char* name, TnPack& record);
};
