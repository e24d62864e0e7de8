// Reading of the text form: the parsed tree of a document and the element whose fields are being
// read. One reader serves a whole document and is passed down the calls of unpackText, nested
// records included, so that records carry no reading state of their own. Each reader takes a
// field by its name from the current element, when it is there.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

class TnPack;
class TnString;
class TnTextElement;
class TnTextTree;

// What a value reads as an int: what atoi reads, saturated instead of overflowing.
int textValueToInt(std::string_view text);

class TnTextReader {
 public:
  // REQUIRES: the tree parsed, and stays while the reader reads it.
  explicit TnTextReader(TnTextTree& tree);
  ~TnTextReader();
  TnTextReader(const TnTextReader&) = delete;
  TnTextReader& operator=(const TnTextReader&) = delete;

  // Reads the element's fields into the record through its unpackText; nothing without one.
  void readRecord(TnTextElement* element, TnPack& record);

  void readString(const char* name, TnString& value);
  void readInt(const char* name, int32_t& value);
  void readChar(const char* name, char& value);
  void readBool(const char* name, bool& value);
  void readFloat(const char* name, float& value);
  // True when the element held the field as a nested record, which the record then read.
  bool readObject(const char* name, TnPack& record);
  // Whether the element holds the name, as a value or a nested record. Nothing is held any more
  // once the records reading the document have spent what it may make.
  bool has(const char* name);
  // Counts memory that a list or table makes for an element against what the document may
  // make; false once it is spent.
  [[nodiscard]] bool charge(int64_t bytes);

  // Overloads by member type, so that shared code can walk a field table.
  void readValue(const char* name, int32_t& v) { readInt(name, v); }
  void readValue(const char* name, char& v) { readChar(name, v); }
  void readValue(const char* name, bool& v) { readBool(name, v); }
  void readValue(const char* name, float& v) { readFloat(name, v); }
  void readValue(const char* name, TnString& v) { readString(name, v); }
  void readValue(const char* name, TnPack& v) { readObject(name, v); }
  template <class E>
  requires std::is_enum_v<E>
  void readValue(const char* name, E& v) {
    int32_t raw = static_cast<int32_t>(v);
    readInt(name, raw);
    v = static_cast<E>(raw);
  }

  // The reader of the document being read on this thread, when it is reading the fields of this
  // record; none otherwise. Fields that read themselves are handed their record, not the reader.
  static TnTextReader* readingOf(const TnPack& record);

 private:
  std::optional<std::string_view> value(const char* name);

  TnTextTree& tree_;
  TnTextElement* element_ = nullptr;  // the element whose fields are being read
  const TnPack* record_ = nullptr;    // the record they are read into
  TnTextReader* outer_;               // the reader this thread used before this one
};
