// The tree that reading the text form builds: for every record element of the document, the
// scalar values and the nested record elements found directly inside it, by field name. A name
// that repeats inside one element is stored as name, name1, name2, ...: the first of these that
// the element does not hold yet among its values (or, apart from them, among its objects).
//
// The tree keeps everything in a few flat arrays that it owns: every distinct name once, every
// value in one byte store, every element's fields side by side in the order they closed. So a
// document costs a handful of allocations however many fields it holds, and a record that reads
// its fields in the order they were written finds each one next to the last without hashing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TnBase.h"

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

 private:
  friend class TnTextTree;

  // A value or a nested element found directly inside an element.
  struct Field {
    uint32_t name;
    bool object;
    std::size_t value;  // the offset of the value in the tree's bytes, or the nested element's id
    std::size_t length;
  };

  TnTextElement(TnTextTree* tree, uint32_t id) : tree_(tree), id_(id) {}

  const Field* find(const char* name, bool object);
  bool matches(const Field& field, const char* name, bool object) const;

  TnTextTree* tree_;
  uint32_t id_;
  uint32_t fieldCount_ = 0;
  std::size_t firstField_ = 0;
  // Just after the last name found: where the next name asked for usually stands.
  uint32_t expected_ = 0;
  bool placed_ = false;
};

// A parsed text: built by the parser's handlers, then read through its root element.
class TnTextTree {
 public:
  // The name a field takes once a scalar has closed: the top-level record is stored under it.
  static constexpr const char* kAfterScalar = "undef_obj";

  // Opens the root element.
  TnTextTree();

  // Handlers of the parser. Fields open and close inside the innermost open element; a closed
  // object becomes a field of the element around it, under that element's current name.
  void openObject();
  void closeObject();
  void openField(const char* name);
  void appendText(const char* bytes, int count);
  void closeField();
  // Open elements, the root included.
  std::size_t openCount() const { return frames_.size(); }

  // Closes the root and gives it. REQUIRES: every object opened since was closed.
  TnTextElement* finish();

 private:
  friend class TnTextElement;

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
  };

  // What a name's holder was before an open element took the name; put back when it closes.
  struct Undo {
    uint32_t name;
    bool object;
    Holder previous;
  };

  // An open element. Its fields so far in pending_, its text so far in text_ and its entries in
  // undo_ all start at its own marks, above those of the elements around it.
  struct Frame {
    uint32_t element;
    uint32_t currentName;
    std::size_t firstPending;
    std::size_t textStart;
    std::size_t firstUndo;
  };

  // Where a name stands among the fields of a large element, once a lookup has missed there.
  struct Placement {
    uint32_t element;
    uint32_t key;  // name id * 2, plus 1 among objects
    uint32_t ordinal;
  };

  uint32_t openedName(const char* name);
  uint32_t internName(const char* bytes, std::size_t length, uint32_t hash);
  std::optional<uint32_t> findName(const char* bytes, std::size_t length, uint32_t hash) const;
  void addField(Frame& frame, bool object, std::size_t value, std::size_t length);
  uint32_t uniqueName(uint32_t element, uint32_t name, bool object);
  void hold(uint32_t name, bool object, uint32_t element);
  uint32_t numberedName(uint32_t name, uint32_t suffix);
  void seal(const Frame& frame);
  bool nameIs(uint32_t name, const char* text) const;
  std::optional<uint32_t> ordinalOf(TnTextElement& element, const char* name, bool object);
  void placeFields(TnTextElement& element);
  std::optional<uint32_t> findPlacement(uint32_t element, uint32_t key) const;
  void addPlacement(const Placement& placement);

  // Every name and every value, each followed by a NUL.
  std::string bytes_;
  std::vector<Name> names_;
  std::vector<uint32_t> nameSlots_;  // name id + 1; 0 is free
  std::vector<TnTextElement> elements_;
  std::vector<TnTextElement::Field> fields_;
  // Fields of the open elements, innermost last; an element's fields move to fields_ as it closes.
  std::vector<TnTextElement::Field> pending_;
  std::vector<Frame> frames_;
  std::vector<Undo> undo_;
  // Character data of the open elements, innermost last.
  std::string text_;
  std::string scratch_;
  std::vector<Placement> placements_;
  std::size_t placementCount_ = 0;
  uint32_t emptyName_;
  uint32_t afterScalarName_;
  uint32_t lastOpened_;
};
