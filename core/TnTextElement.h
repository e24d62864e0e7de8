// The tree that reading the text form builds: for every record element of the document, the
// scalar values and the nested record elements found directly inside it, by field name. A name
// that repeats inside one element is stored as name, name1, name2, ...: the first of these that
// the element does not hold yet among its values (or, apart from them, among its objects).
//
// The tree keeps everything in a few flat arrays that it owns: every distinct name once, every
// value in one byte store, every field in one array, chained element by element in the order the
// fields closed. So a document costs a handful of allocations however many fields it holds, and
// a record that reads its fields in the order they were written finds each one next to the last
// without hashing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TnBase.h"
#include "core/TnWipedMemory.h"

class TnTextTree;

// One record element of a parsed text. It lives as long as its tree, which made it.
class TnTextElement : public TnBase {
 public:
  static constexpr int kTypeCode = 156;

  int typeCode() const override { return kTypeCode; }

  // The scalar value stored under the name; a NUL follows its bytes.
  std::optional<std::string_view> findValue(const char* name);
  // The nested record element stored under the name, or none.
  TnTextElement* findObject(const char* name);
  // Whether the name stands for a value or a nested element. Nothing is held any more once the
  // records reading the tree have spent what it may make.
  bool holds(const char* name);

 private:
  friend class TnTextTree;

  // The kinds of field a lookup takes, as a mask over the low bit of a field's key.
  static constexpr uint32_t kValues = 1;
  static constexpr uint32_t kObjects = 2;
  static constexpr uint32_t kNoField = UINT32_MAX;

  TnTextElement(TnTextTree* tree, uint32_t id);

  // The index in the tree of the field of one of the kinds under the name, or kNoField.
  uint32_t find(const char* name, uint32_t kinds);
  bool matches(uint32_t field, const char* name, uint32_t kinds) const;

  TnTextTree* tree_;
  uint32_t id_;
  uint32_t firstField_;  // the others follow through Field::next
  uint32_t fieldCount_ = 0;
  // The last field found: the next name asked for usually stands just after it.
  uint32_t lastFound_;
  // Whether the tree holds placements of this element's fields.
  bool placed_ = false;
};

// A parsed text, read through its root element.
class TnTextTree {
 public:
  enum class Parse { kParsed, kMalformed, kNoParser, kDocumentType };

  // The name a field takes once a scalar has closed: the top-level record is stored under it.
  static constexpr const char* kAfterScalar = "undef_obj";
  // Records nest a few levels deep; a text nesting objects deeper than this is refused as
  // malformed rather than risking the stack when the tree is read.
  static constexpr std::size_t kMaxObjectDepth = 1000;

  TnTextTree();
  // Its elements point back at it.
  TnTextTree(const TnTextTree&) = delete;
  TnTextTree& operator=(const TnTextTree&) = delete;

  // Parses the whole text with expat, once: kNoParser when no parser can be had, kMalformed when
  // the text is missing, not well-formed or nests objects too deep, kDocumentType when it
  // declares a document type. The text form never has one, and its entities could expand a
  // small text into a huge one: the parser stops at the declaration, before reading any of it.
  // The parser's memory, which holds pieces of the text, is wiped as it is freed.
  Parse parse(const char* text, int64_t length);
  // REQUIRES: parse gave kParsed.
  TnTextElement* root() { return &elements_.front(); }
  // Counts memory that records make while reading the tree against what the whole document may
  // take; false once it is spent.
  [[nodiscard]] bool chargeReading(int64_t bytes);
  // Whether records reading the tree tried to make more than the document may take.
  bool overMemoryBound() const { return readMemory_.spent; }

 private:
  friend class TnTextElement;
  struct Handlers;

  // A value or a nested element found directly inside an element. A value's length is kept in
  // 32 bits: a longer one is cut there, past what any field reads of it (a string takes at most
  // INT32_MAX bytes, and numbers are read up to the NUL that follows every value).
  struct Field {
    uint64_t value;  // the offset of the value in bytes_, or the nested element's id
    uint32_t length;
    uint32_t key;   // name id * 2, plus 1 for a nested element
    uint32_t next;  // the element's next field, or none
  };

  // Which element holds a name among its values (or its objects), as far as the open elements
  // go, and the next number worth trying when the name repeats there (0: never repeated). Names
  // are never removed from an element, so numbering a long list of one name stays linear.
  struct Holder {
    uint32_t element;
    uint32_t nextSuffix;
  };

  struct Name {
    std::size_t offset;  // in bytes_, followed by a NUL
    std::size_t length;
    uint32_t hash;
    Holder holders[2];  // among values, among objects
    uint32_t next;      // the name opened after this one last time, or none
    uint32_t numbered;  // its entry in numbered_ once it has repeated, or none
  };

  // What a name's holder was before an open element took the name; put back when it closes.
  struct Undo {
    uint32_t key;
    Holder previous;
  };

  // An open element. The innermost one collects its text at the end of bytes_; the others keep
  // theirs in suspended_ until the elements inside them close.
  struct Frame {
    uint32_t element;
    uint32_t currentName;
    uint32_t lastField;
    std::size_t textStart;
    std::size_t suspendedStart;
    std::size_t firstUndo;
  };

  // Where a name stands among the fields of a large element, once a lookup has missed there.
  struct Placement {
    uint32_t element;
    uint32_t key;
    uint32_t field;
  };

  void reserveFor(int64_t textLength);
  // The parser's events, for the innermost open element.
  void openObject();
  void closeObject();
  void openField(const char* name);
  void appendText(const char* bytes, int count) { bytes_.append(bytes, count); }
  void closeField();

  void addField(Frame& frame, bool object, std::size_t value, std::size_t length);
  uint32_t uniqueName(uint32_t element, uint32_t key);
  void hold(uint32_t key, uint32_t element);
  Holder& holderOf(uint32_t key) { return names_[key >> 1].holders[key & 1]; }
  uint32_t numberedName(uint32_t name, uint32_t suffix);
  uint32_t openedName(const char* name);
  uint32_t internName(const char* bytes, std::size_t length, uint32_t hash);
  std::optional<uint32_t> findName(const char* bytes, std::size_t length, uint32_t hash) const;
  bool nameIs(uint32_t name, const char* text) const;
  uint32_t search(TnTextElement& element, const char* name, uint32_t kinds);
  void placeFields(const TnTextElement& element);
  std::optional<uint32_t> findPlacement(uint32_t element, uint32_t key) const;
  void addPlacement(const Placement& placement);

  // Every name and every value, each followed by a NUL; the text of the innermost open element
  // at the end. A value may be a secret (a password), so both stores are wiped as they grow and
  // go.
  TnWipedText bytes_;
  TnWipedText suspended_;
  std::vector<Name> names_;
  std::vector<uint32_t> nameSlots_;  // name id + 1; 0 is free
  std::vector<TnTextElement> elements_;
  std::vector<Field> fields_;
  std::vector<Frame> frames_;
  std::vector<Undo> undo_;
  std::string scratch_;
  // For each name that repeated: the ids of name1, name2, ... by number (none until made), so
  // that every list after the first finds its numbered names without building them.
  std::vector<std::vector<uint32_t>> numbered_;
  std::vector<Placement> placements_;
  std::size_t placementCount_ = 0;
  uint32_t emptyName_;
  uint32_t afterScalarName_;
  uint32_t lastOpened_;
  // What the records read from the tree may still make, set by parse from the text's length.
  struct {
    int64_t left = 0;
    bool spent = false;
  } readMemory_;
};
