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
struct TnTextNames;

// What a value reads as an int: what atoi reads, saturated instead of overflowing.
int textValueToInt(std::string_view text);

// The document's record from its parsed tree, read after the parse: nothing unless the version
// is this form's (kReadTooShort without one, kReadWrongVersion for another); kReadOverMemoryBound
// when reading spent what the document may make. TnPack::fromText reads so, unless it keeps the
// elements of a list that it read ahead while parsing. REQUIRES: the tree parsed.
int readTextDocument(TnTextTree& tree, TnPack& record);

class TnTextReader {
 public:
  // REQUIRES: the tree parsed, and stays while the reader reads it.
  explicit TnTextReader(TnTextTree& tree);
  ~TnTextReader();
  TnTextReader(const TnTextReader&) = delete;
  TnTextReader& operator=(const TnTextReader&) = delete;

  // Reads the element's fields into the record through its unpackText; nothing without one.
  void unpackTextElement(TnTextElement* element, TnPack& record);

  // Names are asked for by the document's ids of them: a record type learns the ids of its
  // table of names once per document.
  const uint32_t* resolve(const TnTextNames& names);
  uint32_t nameId(std::string_view name) const;
  // The id of a name followed by a number (item, 2: item2), given the name's own id; that id for
  // number 0.
  uint32_t numberedId(std::string_view name, uint32_t id, uint32_t number);

  void readTextString(uint32_t name, TnString& value);
  void readTextInt(uint32_t name, int32_t& value);
  void readTextChar(uint32_t name, char& value);
  void readTextBool(uint32_t name, bool& value);
  void readTextFloat(uint32_t name, float& value);
  // True when the element held the field as a nested record, which the record then read.
  bool readObject(uint32_t name, TnPack& record);
  bool readObject(const char* name, TnPack& record);
  // The record that the list read ahead from the nested element under the name, handed over;
  // none when it read none there (TnTextElement::takeReadItem).
  TnPack* takeReadItem(uint32_t name, const TnPack& list);
  // Whether the element holds the name, as a value or a nested record. Nothing is held any more
  // once the records reading the document have spent what it may make.
  bool has(uint32_t name);
  // Counts memory that a list or table makes for an element against what the document may
  // make; false once it is spent.
  [[nodiscard]] bool charge(int64_t bytes);

  // Overloads by member type, so that shared code can walk a field table.
  void readValue(uint32_t name, int32_t& v) { readTextInt(name, v); }
  void readValue(uint32_t name, char& v) { readTextChar(name, v); }
  void readValue(uint32_t name, bool& v) { readTextBool(name, v); }
  void readValue(uint32_t name, float& v) { readTextFloat(name, v); }
  void readValue(uint32_t name, TnString& v) { readTextString(name, v); }
  void readValue(uint32_t name, TnPack& v) { readObject(name, v); }
  template <class E>
  requires std::is_enum_v<E>
  void readValue(uint32_t name, E& v) {
    int32_t raw = static_cast<int32_t>(v);
    readTextInt(name, raw);
    v = static_cast<E>(raw);
  }

  // The reader of the document being read on this thread, when it is reading the fields of this
  // record; none otherwise. Fields that read themselves are handed their record, not the reader.
  static TnTextReader* readingOf(const TnPack& record);

 private:
  std::optional<std::string_view> value(uint32_t name);

  TnTextTree& tree_;
  TnTextElement* element_ = nullptr;  // the element whose fields are being read
  const TnPack* record_ = nullptr;    // the record they are read into
  TnTextReader* outer_;               // the reader this thread used before this one
};
