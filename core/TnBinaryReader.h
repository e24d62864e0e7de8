// Reading of the binary form: a cursor into the caller's bytes, the header of the current field
// and the memory the whole document may still make. One reader serves a whole document and is
// passed down the calls of unpackBinary, nested records included, so that records carry no
// reading state of their own.
//
// A reader acts only when the current field is unconsumed and its tag and kind match; short or
// inconsistent data drops the rest of the record being read.
#pragma once

#include <cstdint>
#include <type_traits>

class TnPack;
class TnString;

class TnBinaryReader {
 public:
  // The fields in [bytes, bytes + count), which may make no more than `memoryAllowance` bytes of
  // lists and tables. REQUIRES: the bytes stay while the reader reads them.
  TnBinaryReader(const void* bytes, int64_t count, int64_t memoryAllowance);
  ~TnBinaryReader();
  TnBinaryReader(const TnBinaryReader&) = delete;
  TnBinaryReader& operator=(const TnBinaryReader&) = delete;

  // Reads every field into the record, each offered to its unpackBinary, an unread one skipped.
  void readFields(TnPack& record);
  // Whether a list or table asked for more memory than the document may make.
  bool spent() const { return allowance_.spent; }
  // Whether a secure string took a value from the document.
  bool metSecret() const { return allowance_.metSecret; }

  // The field loop: the next field's header, false at the end of the record (or once the
  // allowance is spent).
  bool nextBinaryField();
  int tag() const { return tag_; }
  int kind() const { return kind_; }
  bool consumed() const { return consumed_; }

  void readBinaryInt(int tag, int32_t& value);
  void readBinaryChar(int tag, char& value);
  void readBinaryBool(int tag, bool& value);
  void readBinaryFloat(int tag, float& value);
  void readBinaryString(int tag, TnString& value);
  void readObject(int tag, TnPack& record);
  void skipBinaryObject(int tag);
  // Passes over the current field by its kind, unless a reader took it; a field of no known kind
  // ends the record.
  void skipUnreadField();
  // The two halves of reading an object field, for readers that choose the record by its code:
  // the header check and the type code, then the length and the record's own bytes.
  bool takeObjectCode(int tag, int32_t& typeCode);
  // The type code of the current object field, when the field is unconsumed, has this tag and
  // the object kind and holds one; nothing is consumed.
  [[nodiscard]] bool peekObjectCode(int tag, int32_t& typeCode) const;
  bool readObjectBody(TnPack& record);
  // Passes over what is left of the record being read.
  void dropRest();
  // Counts memory that a list or table makes for an element against what the document may
  // make; false once it is spent, and the rest of the document then reads as absent.
  [[nodiscard]] bool charge(int64_t bytes);

  // Overloads by member type, so that shared code can walk a field table.
  void readValue(int tag, int32_t& v) { readBinaryInt(tag, v); }
  void readValue(int tag, char& v) { readBinaryChar(tag, v); }
  void readValue(int tag, bool& v) { readBinaryBool(tag, v); }
  void readValue(int tag, float& v) { readBinaryFloat(tag, v); }
  void readValue(int tag, TnString& v) { readBinaryString(tag, v); }
  void readValue(int tag, TnPack& v) { readObject(tag, v); }
  // Enumerations travel as int fields.
  template <class E>
  requires std::is_enum_v<E>
  void readValue(int tag, E& v) {
    int32_t raw = static_cast<int32_t>(v);
    readBinaryInt(tag, raw);
    v = static_cast<E>(raw);
  }

  // The reader of the document being read on this thread, when it is reading the fields of this
  // record; none otherwise. Fields that read themselves are handed their record, not the reader.
  static TnBinaryReader* readingOf(const TnPack& record);

 private:
  bool startField(int tag, int kind) const;
  bool takeNet32(uint32_t& value);
  void advance(int64_t count);

  struct Allowance {
    int64_t left = 0;
    bool spent = false;
    bool metSecret = false;
    // Objects open around the field being read.
    int32_t depth = 0;
  };

  const unsigned char* cursor_;
  int64_t remaining_;  // of the record being read
  int32_t tag_ = 0;
  int32_t kind_ = 0;
  bool consumed_ = false;
  const TnPack* record_ = nullptr;  // the record whose fields are being read
  Allowance allowance_;
  TnBinaryReader* outer_;  // the reader this thread used before this one
};
