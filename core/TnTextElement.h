// The tree that reading the text form builds: for every record element of the document, the
// scalar values and the nested record elements found directly inside it, by field name. A name
// that repeats inside one element is stored as name, name1, name2, ...: the first of these that
// the element does not hold yet among its values (or, apart from them, among its objects).
//
// The tree keeps everything in a few flat arrays that it owns: every distinct name once, every
// value in one byte store, every field in one array, chained element by element in the order the
// fields closed. So a document costs a handful of allocations however many fields it holds.
// Names are numbered as the document or a reader first uses them; a reader asks by that number,
// which it learns once per document for each record type (resolve), so that a record that reads
// its fields in the order they were written finds each one next to the last by comparing
// numbers.
//
// A document that holds a list of records (a record file of jobs) may have the list's elements
// read ahead: each element is read into a new record of the list's type as soon as its text
// closes, and its part of the tree is dropped, so that the tree holds one element at a time
// while it is still in the caches. The list then takes the records read ahead in place of
// reading them (TnTextElement::takeReadItem), which gives the same records as reading them
// afterwards as long as the document's memory allowance is not spent; when it would be, the
// document is read again without reading ahead (TnPack::fromText).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TnBase.h"
#include "core/TnWipedMemory.h"

class TnPack;
class TnTextTree;

// The text names of a record's fields, in a static table: a tree gives the ids of all of them
// at once, once per document (TnTextTree::resolve).
struct TnTextNames {
  const std::string_view* names;
  std::size_t count;
};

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

  // The same by the tree's id of the name (TnTextTree::nameId); TnTextTree::kNoName, a name the
  // tree has no id for, is never held.
  std::optional<std::string_view> findValue(uint32_t name);
  TnTextElement* findObject(uint32_t name);
  bool holds(uint32_t name);
  // The record read ahead from the nested element stored under the name, handed over to the
  // caller, when the list `maker` made it; none otherwise (and for a nested element kept as
  // such, which findObject gives).
  TnPack* takeReadItem(uint32_t name, const TnPack& maker);

 private:
  friend class TnTextTree;

  // The kinds of field a lookup takes, as a mask over the low bit of a field's key.
  static constexpr uint32_t kValues = 1;
  static constexpr uint32_t kObjects = 2;
  static constexpr uint32_t kNoField = UINT32_MAX;

  TnTextElement(TnTextTree* tree, uint32_t id);

  // The index in the tree of the field of one of the kinds under the name, or kNoField: the
  // field after the last one found inline, the others further.
  uint32_t find(uint32_t name, uint32_t kinds);
  uint32_t findFurther(uint32_t name, uint32_t kinds);
  static bool matches(uint32_t key, uint32_t name, uint32_t kinds) {
    return key >> 1 == name && ((kinds >> (key & 1)) & 1) != 0;
  }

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
  // kItemsSpent: reading a list's elements ahead spent the document's memory allowance; the
  // parse stopped there.
  enum class Parse { kParsed, kMalformed, kNoParser, kDocumentType, kItemsSpent };

  // The name a field takes once a scalar has closed: the top-level record is stored under it.
  static constexpr const char* kAfterScalar = "undef_obj";
  // Records nest a few levels deep; a text nesting objects deeper than this is refused as
  // malformed rather than risking the stack when the tree is read.
  static constexpr std::size_t kMaxObjectDepth = 1000;
  // The id of a name that neither the document so far nor a reader has used.
  static constexpr uint32_t kNoName = UINT32_MAX;

  TnTextTree();
  // Its elements point back at it.
  TnTextTree(const TnTextTree&) = delete;
  TnTextTree& operator=(const TnTextTree&) = delete;
  // Deletes the records read ahead that no list took.
  ~TnTextTree();

  // Parses the whole text with expat, once: kNoParser when no parser (or no memory for the tree)
  // can be had, kMalformed when the text is missing, not well-formed or nests objects too deep,
  // kDocumentType when it declares a document type. The text form never has one, and its
  // entities could expand a small text into a huge one: the parser stops at the declaration,
  // before reading any of it. The parser's memory, which holds pieces of the text, is wiped as it
  // is freed, and so is the tree's.
  Parse parse(const char* text, int64_t length);
  // The same, with the elements of the list that the document's record element holds read ahead
  // into new records of the list's type (TnPack::newTextItem), each charged `itemCharge` and
  // what reading it makes.
  Parse parseReadingItems(const char* text, int64_t length, const TnPack& list, int64_t itemCharge);
  // Whether the list can take its elements, `itemCharge` each, from what the allowance has left
  // after reading them ahead, without spending it.
  bool itemsFit(int64_t itemCharge) const;
  // REQUIRES: parse gave kParsed.
  TnTextElement* root() { return &elements_.front(); }
  // Counts memory that records make while reading the tree against what the whole document may
  // take; false once it is spent.
  [[nodiscard]] bool chargeReading(int64_t bytes);
  // Whether records reading the tree tried to make more than the document may take.
  bool overMemoryBound() const { return readMemory_.spent; }
  // The steps taken so far where what the document holds, not only its length, could make the
  // work grow: slots looked at in the tables of names and of placements, and bytes of text set
  // aside and joined around nested elements. However the document is made, they stay within a
  // small multiple of its length.
  uint64_t work() const { return work_; }

  // The id of a name, kNoName when the tree has none for it yet.
  uint32_t nameId(std::string_view name) const;
  // The id of the name made of a name and a number (item, 3: item3), kNoName when the tree has
  // none for it yet; `id` is the name's own id (or kNoName), the name itself for number 0.
  uint32_t numberedId(std::string_view name, uint32_t id, uint32_t number);
  // The ids of the names, in their order, whether the document has used them yet or not; the
  // same names give the same ids until the tree goes. REQUIRES: `names` is static.
  const uint32_t* resolve(const TnTextNames& names);

 private:
  friend class TnTextElement;
  struct Handlers;

  // A value or a nested element found directly inside an element. A value's length is kept in
  // 32 bits: a longer one is cut there, past what any field reads of it (a string takes at most
  // INT32_MAX bytes, and numbers are read up to the NUL that follows every value).
  struct Field {
    uint64_t value;   // the offset of the value in bytes_, or the nested element's id
    uint32_t length;  // of a value; kReadAhead for an element read ahead, its place in items_
    uint32_t key;     // name id * 2, plus 1 for a nested element
    uint32_t next;    // the element's next field, or none
  };
  static constexpr uint32_t kReadAhead = 1;

  // Which element holds a name among its values (or its objects), as far as the open elements
  // go, and the next number worth trying when the name repeats there (0: never repeated). A name
  // the element holds already is stored as the first of name1, name2, ... it does not hold yet.
  // Names are never removed from an element, so numbering a long list of one name stays linear.
  struct Holder {
    uint32_t element;
    uint32_t nextSuffix;
  };

  struct Name {
    std::size_t offset;  // in nameBytes_, followed by a NUL
    std::size_t length;
    uint32_t hash;
    Holder holders[2];  // among values, among objects
    uint32_t next;      // the name opened after this one in one element last time, or none
    uint32_t first;     // the first name opened in an element stored under this one, or none
    uint32_t numbered;  // its entry in numbered_ once it has repeated, or none
    bool held;          // whether a field has taken it: no element holds a name that none has
  };

  // What a name's holder was before an open element took the name; put back when it closes.
  struct Undo {
    uint32_t key;
    Holder previous;
  };

  // An open element. The innermost one collects the text of its current field at the end of
  // bytes_. What a field collected before an element inside it opened is set aside in suspended_
  // and stays there, joined with the rest when the field closes: each byte moves at most twice,
  // however many elements the field holds.
  struct Frame {
    uint32_t element;
    uint32_t currentName;
    uint32_t lastField;
    uint32_t lastOpened;  // the last name opened in it, or none
    uint32_t storedAs;    // the name it is opened under in the element around it
    std::size_t textStart;
    std::size_t asideStart;  // where its text set aside begins in suspended_
    std::size_t firstUndo;
    // Where its values and fields (and those of the elements inside it) begin.
    std::size_t firstByte;
    std::size_t firstField;
  };

  // Where a name stands among the fields of a large element, once a lookup has missed there.
  struct Placement {
    uint32_t element;
    uint32_t key;
    uint32_t field;
  };

  // The ids of a table of names (resolve).
  struct Resolved {
    const TnTextNames* names;
    const uint32_t* ids;
  };

  Parse parseText(const char* text, int64_t length);
  void reserveFor(int64_t textLength);
  // The parser's events, for the innermost open element.
  void openObject();
  void closeObject();
  void setTextAside(Frame& frame);
  void joinTextAside(Frame& frame);
  void openField(const char* name);
  void appendText(const char* bytes, int count) { bytes_.append(bytes, std::size_t(count)); }
  void closeField();

  void addField(Frame& frame, bool object, std::size_t value, uint32_t length);
  bool holdsItems(const Frame& frame) const;
  std::size_t readAhead(const Frame& closed);
  void dropPlacements();
  [[gnu::noinline]] uint32_t numberedKey(uint32_t element, uint32_t key);
  Holder& holderOf(uint32_t key) { return names_[key >> 1].holders[key & 1]; }
  uint32_t numberedName(uint32_t name, uint32_t suffix);
  uint32_t openedName(Frame& frame, const char* name);
  uint32_t internName(const char* bytes, std::size_t length, uint32_t hash);
  std::optional<uint32_t> findName(const char* bytes, std::size_t length, uint32_t hash) const;
  const char* nameText(uint32_t name) const { return nameBytes_.data() + names_[name].offset; }
  uint32_t search(TnTextElement& element, uint32_t name, uint32_t kinds);
  void placeFields(const TnTextElement& element);
  std::optional<uint32_t> findPlacement(uint32_t element, uint32_t key) const;
  void addPlacement(const Placement& placement);
  const uint32_t* resolveAnew(const TnTextNames& names);

  // Every value, followed by a NUL, with the text of the innermost open element at the end; every
  // name, followed by a NUL. A value may be a secret (a password), so the stores are wiped as
  // they grow and go.
  TnWipedBytes bytes_;
  TnWipedBytes suspended_;
  TnWipedBytes nameBytes_;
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
  mutable uint64_t work_ = 0;
  // The tables of names resolved so far, by the address of their table; each table's ids stay
  // where they are while records read them and resolve more tables.
  std::vector<Resolved> resolvedSlots_;
  std::vector<std::unique_ptr<uint32_t[]>> resolvedIds_;
  uint32_t emptyName_;
  uint32_t afterScalarName_;
  // Reading a list's elements ahead: the list, what each element is charged, the element of the
  // document's record once it is open, and the records read so far (none once taken).
  const TnPack* itemList_ = nullptr;
  int64_t itemCharge_ = 0;
  uint32_t itemsElement_ = UINT32_MAX;
  std::vector<TnPack*> items_;
  bool itemsSpent_ = false;
  // What the records read from the tree may still make, set by parse from the text's length.
  struct {
    int64_t left = 0;
    bool spent = false;
  } readMemory_;
};

// The usual lookups, inline: a record reads its fields in the order they were written, so the
// field it asks for is most often the one after the last one it found.
inline uint32_t TnTextElement::find(uint32_t name, uint32_t kinds) {
  if (lastFound_ != kNoField) {
    const TnTextTree::Field* fields = tree_->fields_.data();
    const uint32_t next = fields[lastFound_].next;
    if (next != kNoField && matches(fields[next].key, name, kinds)) return lastFound_ = next;
  }
  return findFurther(name, kinds);
}

inline std::optional<std::string_view> TnTextElement::findValue(uint32_t name) {
  const uint32_t field = find(name, kValues);
  if (field == kNoField) return std::nullopt;
  const TnTextTree::Field& found = tree_->fields_[field];
  return std::string_view(tree_->bytes_.data() + found.value, found.length);
}
