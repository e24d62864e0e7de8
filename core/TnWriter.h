// Where records are written: a writer holds the output buffer of one document and is passed
// down the calls of packBinary (TnBinaryWriter) and packText (TnTextWriter), so that writing
// keeps no state in the record and a const record may be written from several threads at once,
// each with its own writer. A nested record is written into the same buffer as its parent.
//
// The buffer grows to four times the need plus slack, up to the largest document, and is kept
// for the next document until the writer goes, or handed to the caller with take(). A document
// holding a secret that outgrows kMeasuredFrom bytes of room is measured once (a pass that writes
// nothing) and gets the room it takes at once, instead of being moved and wiped at every later
// step. A document that would pass the largest size fails at once: the writer notes it and hands
// over no bytes.
// Once a secure string has been written into the buffer, it is zeroed before it is grown,
// emptied for reuse or freed, and the bytes handed over are zeroed before they are freed.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "core/TnBytes.h"
#include "core/TnString.h"

class TnPack;

// The output buffer that both writers share.
class TnWriter {
 public:
  // The longest document: the form's lengths are signed 32-bit words, and the buffer keeps a NUL
  // behind the bytes within a 32-bit capacity.
  static constexpr int32_t kLargestDocument = std::numeric_limits<int32_t>::max() - 1;

  // The room a buffer grows to when it must hold `needed` bytes and a NUL: four times the need
  // plus the slack, at most what the largest document and its NUL take; 0 past that document.
  [[nodiscard]] static int64_t grownCapacity(int64_t needed, int64_t slack, int64_t largest);

  // The room past which a secret document being written by writeDocument is measured.
  static constexpr int64_t kMeasuredFrom = int64_t{1} << 20;

  TnWriter() = default;
  TnWriter(const TnWriter&) = delete;
  TnWriter& operator=(const TnWriter&) = delete;
  virtual ~TnWriter();

  // The bytes written so far, followed by a NUL; never null.
  const char* data() const { return out_ != nullptr ? out_ : ""; }
  int32_t length() const { return length_; }
  bool holdsSecret() const { return secret_; }
  // True when a field did not fit since the document began (it would have passed the largest
  // document, or memory ran out): the bytes written are incomplete, and take() refuses them.
  bool failed() const { return failed_; }
  // How often the buffer has been allocated or moved since the writer was made.
  int32_t growths() const { return growths_; }
  // Lowers the largest document of this writer below the form's own (never above it): for a
  // caller that must fit a smaller container, and for tests that reach the bound cheaply.
  void capDocument(int32_t largest);
  // Empties the buffer for the next document and keeps its room.
  void clear();
  // Room for a document of `length` bytes at once, so that writing it does not grow the buffer
  // step by step (each step of a secret buffer moves and wipes it); false, with the buffer as it
  // was, past the largest document or without memory. Writing still grows the buffer if the
  // document turns out longer.
  bool reserveDocument(int64_t length);
  // Hands the bytes written over to the caller, none when the document failed; the writer is
  // left without a buffer.
  [[nodiscard]] TnBytes take();
  // For a field written by hand from a secret that is not held in a TnString.
  void markSecret() { secret_ = true; }

 protected:
  // Room for `count` more bytes at the end, counted as written and followed by a NUL; null,
  // with the buffer unchanged and the document failed, when it cannot grow. The caller fills
  // every byte, so a field goes into the buffer whole or not at all.
  char* claim(int64_t count, int64_t slack) {
    if (int64_t{length_} + count + 1 > capacity_ && !reserve(count, slack)) return nullptr;
    char* at = out_ + length_;
    length_ += static_cast<int32_t>(count);
    out_[length_] = '\0';
    return at;
  }
  char* bytesAt(int32_t offset) { return out_ + offset; }
  // An empty secure string (a password not given) puts no secret into the buffer.
  void noteString(const TnString& value) { secret_ |= value.isSecure() && value.length() > 0; }

  // Counting instead of writing: every claim adds its bytes to measured_ and gets no room.
  void startMeasuring() { measuring_ = true; }
  bool measuring() const { return measuring_; }
  int64_t measured() const { return measured_; }
  // The record of the document that writeDocument is writing, if it is to be measured when it
  // grows; none for fields and records appended by hand.
  void startDocument(const TnPack* record) {
    document_ = record;
    documentMeasured_ = false;
  }

  // The record whose fields are being written: a record cannot be nested inside itself.
  const TnPack* writing_ = nullptr;

 private:
  // The length of the record's document as this writer writes it.
  virtual int64_t documentLengthOf(const TnPack& record) const = 0;
  bool reserve(int64_t extra, int64_t slack);
  int64_t measuredCapacity(int64_t needed, int64_t capacity);
  char* moveToNew(int64_t capacity);
  void wipe();

  char* out_ = nullptr;
  int32_t length_ = 0;
  int32_t capacity_ = 0;
  int32_t largest_ = kLargestDocument;
  int32_t growths_ = 0;
  bool secret_ = false;
  bool failed_ = false;
  bool measuring_ = false;
  int64_t measured_ = 0;
  const TnPack* document_ = nullptr;
  bool documentMeasured_ = false;
};

// The tagged binary form: each field a 16-bit tag, a 16-bit kind and a payload, big-endian.
class TnBinaryWriter : public TnWriter {
 public:
  // The length of the record's document in this form, counted by a pass that writes nothing;
  // the same for a secret as for the text it stands for.
  [[nodiscard]] static int64_t documentLength(const TnPack& record);

  // Empties the buffer, then writes the version word and the record's fields.
  void writeDocument(const TnPack& record);
  // Appends the record's fields alone, as a nested record carries them.
  void writeFields(const TnPack& record);

  void writeBinaryHeader(int tag, int kind);
  void writeBinaryInt(int tag, int32_t value);
  void writeBinaryChar(int tag, char value);
  void writeBinaryBool(int tag, bool value);
  void writeBinaryFloat(int tag, float value);
  void writeBinaryString(int tag, const TnString& value);
  void writeBinaryCString(int tag, const char* value);
  // The header, the record's type code and length, then its fields.
  void writeBinaryObject(int tag, const TnPack& record);
  // Raw bytes, no terminator; nothing for a null pointer or a count that is not positive.
  void appendBytes(const void* bytes, int64_t count);

  // Overloads by member type, so that shared code can walk a field table.
  void writeBinaryValue(int tag, int32_t v) { writeBinaryInt(tag, v); }
  void writeBinaryValue(int tag, char v) { writeBinaryChar(tag, v); }
  void writeBinaryValue(int tag, bool v) { writeBinaryBool(tag, v); }
  void writeBinaryValue(int tag, float v) { writeBinaryFloat(tag, v); }
  void writeBinaryValue(int tag, const TnString& v) { writeBinaryString(tag, v); }
  void writeBinaryValue(int tag, const TnPack& v) { writeBinaryObject(tag, v); }
  // Enumerations travel as int fields.
  template <class E>
  requires std::is_enum_v<E>
  void writeBinaryValue(int tag, E v) { writeBinaryInt(tag, static_cast<int32_t>(v)); }

 private:
  int64_t documentLengthOf(const TnPack& record) const override { return documentLength(record); }
  void writeStringField(int tag, const char* bytes, int64_t length);
};

// The indented text form: one element per field, one tab per level of depth, nested records in
// "object" elements that name their type.
class TnTextWriter : public TnWriter {
 public:
  // What a secret becomes in a text meant for people.
  static constexpr const char* kMaskedSecret = "****";

  TnTextWriter() = default;
  // A writer for people (printing): the value of every secure string is written as
  // kMaskedSecret, so the text holds no secret.
  explicit TnTextWriter(bool maskSecrets) : maskSecrets_(maskSecrets) {}

  // The length of the record's document in this form, counted by a pass that writes nothing.
  [[nodiscard]] static int64_t documentLength(const TnPack& record);

  // Empties the buffer, then writes the version element and the record at depth 0.
  void writeDocument(const TnPack& record);
  // Appends the record as a nested record at the current depth: its object line, its fields one
  // tab deeper, its closing line.
  void writeRecord(const TnPack& record);
  int depth() const { return depth_; }

  void writeTextHeader() {}
  void writeTextString(std::string_view name, const TnString& value);
  void writeTextCString(std::string_view name, const char* value);
  void writeTextInt(std::string_view name, int32_t value);
  void writeTextChar(std::string_view name, char value);
  void writeTextBool(std::string_view name, bool value);
  void writeTextFloat(std::string_view name, float value);
  // The field's opening line, the record one level deeper, the closing line.
  void writeTextObject(std::string_view name, const TnPack& record);
  // Raw text; nothing for a null pointer or a count that is not positive.
  void appendText(const char* text, int64_t count);

  void writeTextValue(std::string_view name, int32_t v) { writeTextInt(name, v); }
  void writeTextValue(std::string_view name, char v) { writeTextChar(name, v); }
  void writeTextValue(std::string_view name, bool v) { writeTextBool(name, v); }
  void writeTextValue(std::string_view name, float v) { writeTextFloat(name, v); }
  void writeTextValue(std::string_view name, const TnString& v) { writeTextString(name, v); }
  void writeTextValue(std::string_view name, const TnPack& v) { writeTextObject(name, v); }
  template <class E>
  requires std::is_enum_v<E>
  void writeTextValue(std::string_view name, E v) { writeTextInt(name, static_cast<int32_t>(v)); }

 private:
  int64_t documentLengthOf(const TnPack& record) const override;
  void writeTextLine(std::string_view name, const char* value, int64_t valueLength);
  void putScalarLine(std::string_view name, const char* value, int64_t valueLength,
                     int64_t escaped);
  // A line of `tabs` tabs, then `<`, the opening (or `</`, the closing) word, `>` and a line end.
  void writeTagLine(int tabs, std::string_view open, std::string_view word, std::string_view close);
  void appendRecordText(const TnPack& record, int depth);

  int32_t depth_ = 0;
  bool maskSecrets_ = false;
  // The type name of the record being opened: written out before its fields, so the nested
  // records that reuse it never overwrite a name still needed.
  TnString typeName_;
};
