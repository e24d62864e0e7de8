#include "core/TnTextElement.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "core/TnKeyedHash.h"
#include "core/TnPack.h"
#include "core/TnTextReader.h"

namespace {

// No name, element, holder or field.
constexpr uint32_t kNone = UINT32_MAX;
constexpr std::size_t kInitialNameSlots = 256;
constexpr std::size_t kInitialPlacements = 256;
// How many fields past the last one found a lookup tries before it searches: a nested record
// field is followed by the white space around its object, stored as a value of the same name.
constexpr int kLookAhead = 2;
// Elements up to this many fields are searched field by field; larger ones get placements, so
// that a record asking a long list for many names it does not hold stays linear.
constexpr uint32_t kScanLimit = 32;

// Names come from the document, so they are hashed under the process's secret key: nobody can
// choose names that pile up on one slot of the table.
uint32_t hashName(const char* bytes, std::size_t length) {
  return static_cast<uint32_t>(keyedHash(bytes, static_cast<int64_t>(length)));
}

uint32_t fieldKey(uint32_t name, bool object) { return name * 2 + (object ? 1 : 0); }

// For the addresses of the record types' tables of names, which no document chooses.
uint32_t addressHash(const void* address) {
  const auto value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
  return static_cast<uint32_t>((value * 0x9E3779B97F4A7C15ull) >> 32);
}

// Which names an element holds, and so its keys, are the document's choice too.
uint32_t placementHash(uint32_t element, uint32_t key) {
  const uint32_t both[2] = {element, key};
  return static_cast<uint32_t>(keyedHash(reinterpret_cast<const char*>(both), sizeof both));
}

constexpr std::size_t kInitialResolvedSlots = 64;

// Called for every tag, so the first byte settles most of them.
bool isObject(const XML_Char* name) {
  constexpr char kObject[] = "object";
  for (std::size_t i = 0; i < sizeof kObject; ++i) {
    if (name[i] != kObject[i]) return false;
  }
  return true;
}

// Parses the whole text. The parser copies what it is given into a buffer of its own before
// reading it, so a large text is given in pieces, and that buffer stays a fraction of the text
// instead of a second copy of it. Smaller texts go in one call: the parser counts the lines of
// every piece but the last, which costs about a tenth of the parse.
bool parseAll(XML_Parser parser, const char* text, int64_t length) {
  constexpr int64_t kWholeUpTo = int64_t{64} << 20;
  constexpr int64_t kPiece = int64_t{4} << 20;
  const int64_t largest = length <= kWholeUpTo ? length : kPiece;
  do {
    const int64_t piece = std::min(length, largest);
    length -= piece;
    if (XML_Parse(parser, text, static_cast<int>(piece), length == 0) != XML_STATUS_OK) {
      return false;
    }
    text += piece;
  } while (length > 0);
  return true;
}

}  // namespace

// ---- Parsing ----

// Every </object> closes an element opened by its <object>, so the root stays open below. Once
// the parser has been stopped (too deep, a document type, the read-ahead spent), the events it
// still delivers are ignored.
struct TnTextTree::Handlers {
  TnTextTree& tree;
  XML_Parser parser;
  bool stopped = false;
  bool tooDeep = false;
  bool declaresType = false;

  void stop() {
    stopped = true;
    XML_StopParser(parser, XML_FALSE);
  }

  static void XMLCALL start(void* data, const XML_Char* name, const XML_Char**) {
    auto* self = static_cast<Handlers*>(data);
    if (self->stopped) return;
    if (!isObject(name)) {
      self->tree.openField(name);
    } else if (self->tree.frames_.size() > kMaxObjectDepth) {
      self->tooDeep = true;
      self->stop();
    } else {
      self->tree.openObject();
    }
  }

  static void XMLCALL end(void* data, const XML_Char* name) {
    auto* self = static_cast<Handlers*>(data);
    if (self->stopped) return;
    if (!isObject(name)) {
      self->tree.closeField();
      return;
    }
    self->tree.closeObject();
    if (self->tree.itemsSpent_) self->stop();
  }

  static void XMLCALL text(void* data, const XML_Char* bytes, int count) {
    auto* self = static_cast<Handlers*>(data);
    if (!self->stopped) self->tree.appendText(bytes, count);
  }

  static void XMLCALL documentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                   int) {
    auto* self = static_cast<Handlers*>(data);
    self->declaresType = true;
    self->stop();
  }
};

TnTextTree::TnTextTree()
    : nameSlots_(kInitialNameSlots, 0), resolvedSlots_(kInitialResolvedSlots, Resolved{}) {
  emptyName_ = internName("", 0, hashName("", 0));
  const std::size_t length = std::strlen(kAfterScalar);
  afterScalarName_ = internName(kAfterScalar, length, hashName(kAfterScalar, length));
  openObject();
}

TnTextTree::~TnTextTree() {
  for (TnPack* item : items_) delete item;
}

TnTextTree::Parse TnTextTree::parse(const char* text, int64_t length) {
  reserveFor(length);
  return parseText(text, length);
}

// The tree holds one element of the list at a time, so its stores are not sized from the text.
TnTextTree::Parse TnTextTree::parseReadingItems(const char* text, int64_t length,
                                                const TnPack& list, int64_t itemCharge) {
  itemList_ = &list;
  itemCharge_ = itemCharge;
  return parseText(text, length);
}

TnTextTree::Parse TnTextTree::parseText(const char* text, int64_t length) {
  static const XML_Memory_Handling_Suite kWipedMemory = {wipedAllocate, wipedReallocate, wipedFree};
  XML_Parser parser = XML_ParserCreate_MM(nullptr, &kWipedMemory, nullptr);
  if (parser == nullptr) return Parse::kNoParser;
  Handlers handlers{*this, parser};
  XML_SetUserData(parser, &handlers);
  XML_SetElementHandler(parser, Handlers::start, Handlers::end);
  XML_SetCharacterDataHandler(parser, Handlers::text);
  XML_SetStartDoctypeDeclHandler(parser, Handlers::documentType);
  readMemory_.left = readMemoryFor(length);
  const bool parsed = text != nullptr && length >= 0 && parseAll(parser, text, length);
  XML_ParserFree(parser);
  if (handlers.declaresType) return Parse::kDocumentType;
  if (itemsSpent_) return Parse::kItemsSpent;
  if (!parsed || handlers.tooDeep) return Parse::kMalformed;
  if (bytes_.failed() || suspended_.failed() || nameBytes_.failed()) return Parse::kNoParser;
  return Parse::kParsed;
}

// ---- Building ----

// The text form takes 35 to 45 bytes per field and keeps a quarter to a half of its bytes as
// names and values: room for a field per 32 bytes and for half the text is made at once, so
// that the stores do not grow by copies while the parser runs. Room never touched costs no
// memory.
void TnTextTree::reserveFor(int64_t textLength) {
  if (textLength <= 0) return;
  const auto length = static_cast<uint64_t>(textLength);
  fields_.reserve(static_cast<std::size_t>(std::min<uint64_t>(length / 32, UINT32_MAX)));
  bytes_.reserve(static_cast<std::size_t>(length / 2));
}

// The text the element around has collected since it last set text aside is set aside too. The
// record element of the document is the object that will be stored under kAfterScalar in the
// root: the root's current name is that one and the root holds no object of it yet (no other
// field of the root can close while this one is open).
void TnTextTree::openObject() {
  const auto id = static_cast<uint32_t>(elements_.size());
  uint32_t storedAs = emptyName_;
  if (!frames_.empty()) {
    Frame& outer = frames_.back();
    setTextAside(outer);
    storedAs = outer.currentName;
    if (itemList_ != nullptr && itemsElement_ == kNone && frames_.size() == 1 &&
        storedAs == afterScalarName_ &&
        holderOf(fieldKey(afterScalarName_, true)).element != outer.element) {
      itemsElement_ = id;
    }
  }
  elements_.push_back(TnTextElement(this, id));
  frames_.push_back(Frame{id, emptyName_, kNone, kNone, storedAs, bytes_.size(), suspended_.size(),
                          undo_.size(), bytes_.size(), fields_.size()});
}

// The element gives back the names it held and becomes a field of the element around it, whose
// text then goes on behind the element's values. An element of the list read ahead becomes a
// record instead.
void TnTextTree::closeObject() {
  const Frame closed = frames_.back();
  frames_.pop_back();
  bytes_.truncate(closed.textStart);
  suspended_.truncate(closed.asideStart);
  const Undo* const firstUndo = undo_.data() + closed.firstUndo;
  for (const Undo* undo = undo_.data() + undo_.size(); undo != firstUndo;) {
    --undo;
    holderOf(undo->key) = undo->previous;
  }
  undo_.resize(closed.firstUndo);
  Frame& outer = frames_.back();
  if (holdsItems(outer)) {
    addField(outer, true, readAhead(closed), kReadAhead);
  } else {
    addField(outer, true, closed.element, 0);
  }
  outer.textStart = bytes_.size();
}

void TnTextTree::setTextAside(Frame& frame) {
  work_ += bytes_.size() - frame.textStart;
  suspended_.appendTail(bytes_, frame.textStart);
  bytes_.truncate(frame.textStart);
}

// The text set aside, then the text collected since, once, at the end of bytes_.
void TnTextTree::joinTextAside(Frame& frame) {
  setTextAside(frame);
  work_ += suspended_.size() - frame.asideStart;
  bytes_.appendTail(suspended_, frame.asideStart);
  suspended_.truncate(frame.asideStart);
}

bool TnTextTree::holdsItems(const Frame& frame) const {
  return frame.element == itemsElement_ && !itemsSpent_;
}

// The element is read into a new record of the list's type at once, with the reader the list
// would use later, and its part of the tree is dropped: values, fields, elements and the
// placements made while reading it. The names stay. The record's place in items_ is returned.
std::size_t TnTextTree::readAhead(const Frame& closed) {
  TnPack* item = nullptr;
  if (chargeReading(itemCharge_)) {
    item = itemList_->newTextItem();
    TnTextReader in(*this);
    in.unpackTextElement(&elements_[closed.element], *item);
  }
  itemsSpent_ = readMemory_.spent;
  elements_.erase(elements_.begin() + closed.element, elements_.end());
  fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(closed.firstField), fields_.end());
  bytes_.truncate(closed.firstByte);
  dropPlacements();
  items_.push_back(item);
  return items_.size() - 1;
}

bool TnTextTree::itemsFit(int64_t itemCharge) const {
  if (itemsElement_ == kNone) return true;
  const int64_t fields = elements_[itemsElement_].fieldCount_;
  return !readMemory_.spent && readMemory_.left / std::max<int64_t>(itemCharge, 1) >= fields;
}

void TnTextTree::openField(const char* name) {
  Frame& top = frames_.back();
  bytes_.truncate(top.textStart);
  suspended_.truncate(top.asideStart);
  top.currentName = openedName(top, name);
}

void TnTextTree::closeField() {
  Frame& top = frames_.back();
  if (suspended_.size() != top.asideStart) joinTextAside(top);
  const std::size_t length = bytes_.size() - top.textStart;
  bytes_.push('\0');
  addField(top, false, top.textStart,
           static_cast<uint32_t>(std::min<std::size_t>(length, UINT32_MAX)));
  top.currentName = afterScalarName_;
  top.textStart = bytes_.size();
}

// Called for every field, so the usual case, a name the element does not hold yet, is taken
// inline and only a repeated name goes to numberedKey.
void TnTextTree::addField(Frame& frame, bool object, std::size_t value, uint32_t length) {
  uint32_t key = fieldKey(frame.currentName, object);
  Holder& holder = holderOf(key);
  if (holder.element != frame.element) {
    undo_.push_back(Undo{key, holder});
    holder = Holder{frame.element, 0};
  } else {
    key = numberedKey(frame.element, key);
  }
  names_[key >> 1].held = true;
  const auto index = static_cast<uint32_t>(fields_.size());
  fields_.push_back(Field{value, length, key, kNone});
  TnTextElement& element = elements_[frame.element];
  if (frame.lastField == kNone) {
    element.firstField_ = index;
  } else {
    fields_[frame.lastField].next = index;
  }
  frame.lastField = index;
  ++element.fieldCount_;
}

// The key of the first of name1, name2, ... that the element does not hold yet, now held by it,
// for a name the element holds already. Only the innermost open element takes names, and each
// gives its names back as it closes, so a name's holder is this element exactly when this
// element holds the name.
uint32_t TnTextTree::numberedKey(uint32_t element, uint32_t key) {
  const bool object = (key & 1) != 0;
  uint32_t suffix = std::max(holderOf(key).nextSuffix, 1u);
  uint32_t candidate = fieldKey(numberedName(key >> 1, suffix), object);
  while (holderOf(candidate).element == element) {
    candidate = fieldKey(numberedName(key >> 1, ++suffix), object);
  }
  holderOf(key).nextSuffix = suffix + 1;
  Holder& holder = holderOf(candidate);
  undo_.push_back(Undo{candidate, holder});
  holder = Holder{element, 0};
  return candidate;
}

uint32_t TnTextTree::numberedName(uint32_t name, uint32_t suffix) {
  if (names_[name].numbered == kNone) {
    names_[name].numbered = static_cast<uint32_t>(numbered_.size());
    numbered_.emplace_back();
  }
  const uint32_t entry = names_[name].numbered;
  if (suffix < numbered_[entry].size() && numbered_[entry][suffix] != kNone) {
    return numbered_[entry][suffix];
  }
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, suffix).ptr;
  scratch_.assign(nameText(name), names_[name].length);
  scratch_.append(digits, end);
  const uint32_t id =
      internName(scratch_.data(), scratch_.size(), hashName(scratch_.data(), scratch_.size()));
  if (suffix >= numbered_[entry].size()) numbered_[entry].resize(suffix + std::size_t{1}, kNone);
  numbered_[entry][suffix] = id;
  return id;
}

// ---- Names ----

// Records of one type write their fields in one order, so the name opened in an element after a
// name is usually the one opened after it last time, and the first name opened in an element is
// the one opened first in the last element stored under the same name; comparing with that one
// spares the hashing.
uint32_t TnTextTree::openedName(Frame& frame, const char* name) {
  const bool first = frame.lastOpened == kNone;
  const uint32_t predicted = first ? names_[frame.storedAs].first : names_[frame.lastOpened].next;
  uint32_t id = predicted;
  if (predicted == kNone || std::strcmp(nameText(predicted), name) != 0) {
    const std::size_t length = std::strlen(name);
    id = internName(name, length, hashName(name, length));
    (first ? names_[frame.storedAs].first : names_[frame.lastOpened].next) = id;
  }
  frame.lastOpened = id;
  return id;
}

uint32_t TnTextTree::internName(const char* bytes, std::size_t length, uint32_t hash) {
  if (const std::optional<uint32_t> found = findName(bytes, length, hash)) return *found;
  if ((names_.size() + 1) * 2 > nameSlots_.size()) {
    std::vector<uint32_t> grown(nameSlots_.size() * 2, 0);
    const std::size_t mask = grown.size() - 1;
    for (uint32_t id = 0; id < names_.size(); ++id) {
      std::size_t slot = names_[id].hash & mask;
      for (; grown[slot] != 0; slot = (slot + 1) & mask) ++work_;
      grown[slot] = id + 1;
    }
    nameSlots_.swap(grown);
  }
  const auto id = static_cast<uint32_t>(names_.size());
  names_.push_back(
      Name{nameBytes_.size(), length, hash, {{kNone, 0}, {kNone, 0}}, kNone, kNone, kNone, false});
  nameBytes_.append(bytes, length);
  nameBytes_.push('\0');
  const std::size_t mask = nameSlots_.size() - 1;
  std::size_t slot = hash & mask;
  for (; nameSlots_[slot] != 0; slot = (slot + 1) & mask) ++work_;
  nameSlots_[slot] = id + 1;
  return id;
}

std::optional<uint32_t> TnTextTree::findName(const char* bytes, std::size_t length,
                                             uint32_t hash) const {
  const std::size_t mask = nameSlots_.size() - 1;
  for (std::size_t slot = hash & mask; nameSlots_[slot] != 0; slot = (slot + 1) & mask) {
    ++work_;
    const Name& name = names_[nameSlots_[slot] - 1];
    if (name.hash == hash && name.length == length &&
        std::memcmp(nameBytes_.data() + name.offset, bytes, length) == 0) {
      return nameSlots_[slot] - 1;
    }
  }
  return std::nullopt;
}

uint32_t TnTextTree::nameId(std::string_view name) const {
  return findName(name.data(), name.size(), hashName(name.data(), name.size())).value_or(kNoName);
}

// A repeated name was numbered as it was stored; any other is looked up by its text.
uint32_t TnTextTree::numberedId(std::string_view name, uint32_t id, uint32_t number) {
  if (number == 0) return id;
  const uint32_t entry = id != kNoName ? names_[id].numbered : kNone;
  if (entry != kNone && number < numbered_[entry].size() && numbered_[entry][number] != kNone) {
    return numbered_[entry][number];
  }
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  scratch_.assign(name);
  scratch_.append(digits, end);
  return nameId(scratch_);
}

// A record type reads its names from one static table, so the table's address finds the ids it
// was given before. Every name of the table gets an id, used in the document so far or not: a
// record read while the text is still parsed (a list's element read ahead) must not keep an
// answer for the records after it, whose fields may use names that came later.
const uint32_t* TnTextTree::resolve(const TnTextNames& names) {
  const std::size_t mask = resolvedSlots_.size() - 1;
  for (std::size_t slot = addressHash(&names) & mask; resolvedSlots_[slot].names != nullptr;
       slot = (slot + 1) & mask) {
    if (resolvedSlots_[slot].names == &names) return resolvedSlots_[slot].ids;
  }
  return resolveAnew(names);
}

const uint32_t* TnTextTree::resolveAnew(const TnTextNames& names) {
  if ((resolvedIds_.size() + 1) * 2 > resolvedSlots_.size()) {
    std::vector<Resolved> old(resolvedSlots_.size() * 2, Resolved{});
    old.swap(resolvedSlots_);
    for (const Resolved& kept : old) {
      if (kept.names == nullptr) continue;
      const std::size_t mask = resolvedSlots_.size() - 1;
      std::size_t slot = addressHash(kept.names) & mask;
      while (resolvedSlots_[slot].names != nullptr) slot = (slot + 1) & mask;
      resolvedSlots_[slot] = kept;
    }
  }
  auto ids = std::make_unique<uint32_t[]>(names.count);
  for (std::size_t i = 0; i < names.count; ++i) {
    const std::string_view name = names.names[i];
    ids[i] = internName(name.data(), name.size(), hashName(name.data(), name.size()));
  }
  const std::size_t mask = resolvedSlots_.size() - 1;
  std::size_t slot = addressHash(&names) & mask;
  while (resolvedSlots_[slot].names != nullptr) slot = (slot + 1) & mask;
  resolvedSlots_[slot] = Resolved{&names, ids.get()};
  resolvedIds_.push_back(std::move(ids));
  return resolvedSlots_[slot].ids;
}

// ---- Reading ----

TnTextElement::TnTextElement(TnTextTree* tree, uint32_t id)
    : tree_(tree), id_(id), firstField_(kNone), lastFound_(kNone) {}

std::optional<std::string_view> TnTextElement::findValue(const char* name) {
  return findValue(tree_->nameId(name));
}

TnTextElement* TnTextElement::findObject(const char* name) {
  return findObject(tree_->nameId(name));
}

bool TnTextElement::holds(const char* name) { return holds(tree_->nameId(name)); }

TnTextElement* TnTextElement::findObject(uint32_t name) {
  const uint32_t field = find(name, kObjects);
  if (field == kNoField) return nullptr;
  const TnTextTree::Field& found = tree_->fields_[field];
  return found.length != TnTextTree::kReadAhead ? &tree_->elements_[found.value] : nullptr;
}

TnPack* TnTextElement::takeReadItem(uint32_t name, const TnPack& maker) {
  if (&maker != tree_->itemList_) return nullptr;
  const uint32_t field = find(name, kObjects);
  if (field == kNoField) return nullptr;
  const TnTextTree::Field& found = tree_->fields_[field];
  if (found.length != TnTextTree::kReadAhead) return nullptr;
  return std::exchange(tree_->items_[found.value], nullptr);
}

bool TnTextElement::holds(uint32_t name) {
  return !tree_->readMemory_.spent && find(name, kValues | kObjects) != kNoField;
}

bool TnTextTree::chargeReading(int64_t bytes) {
  auto& allowance = readMemory_;
  if (!allowance.spent && bytes <= allowance.left) {
    allowance.left -= bytes;
    return true;
  }
  allowance.spent = true;
  return false;
}

// Fields are mostly read in the order they were written, and a list asks for each name twice
// (is it there, then read it): the fields after the last one found are tried first, then that
// one, and only then is the element searched.
uint32_t TnTextElement::findFurther(uint32_t name, uint32_t kinds) {
  if (name == TnTextTree::kNoName || !tree_->names_[name].held) return kNoField;
  const std::vector<TnTextTree::Field>& fields = tree_->fields_;
  uint32_t field = lastFound_ == kNoField ? firstField_ : fields[lastFound_].next;
  for (int tried = 0; tried < kLookAhead && field != kNoField; ++tried) {
    if (matches(fields[field].key, name, kinds)) return lastFound_ = field;
    field = fields[field].next;
  }
  if (lastFound_ != kNoField && matches(fields[lastFound_].key, name, kinds)) return lastFound_;
  field = tree_->search(*this, name, kinds);
  if (field != kNoField) lastFound_ = field;
  return field;
}

uint32_t TnTextTree::search(TnTextElement& element, uint32_t name, uint32_t kinds) {
  if (element.fieldCount_ <= kScanLimit) {
    for (uint32_t field = element.firstField_; field != kNone; field = fields_[field].next) {
      if (TnTextElement::matches(fields_[field].key, name, kinds)) return field;
    }
    return kNone;
  }
  if (!element.placed_) placeFields(element);
  element.placed_ = true;
  for (const bool object : {false, true}) {
    if (((kinds >> (object ? 1 : 0)) & 1) == 0) continue;
    if (const std::optional<uint32_t> slot = findPlacement(element.id_, fieldKey(name, object))) {
      return placements_[*slot].field;
    }
  }
  return kNone;
}

// ---- Placements ----

// While the text is parsed, only elements read ahead are read, one at a time, so every placement
// is of the element just read or of one inside it, and all of them go. A table grown for a large
// element goes back to its first size, so that a small element after it is not charged for it.
void TnTextTree::dropPlacements() {
  if (placementCount_ == 0) return;
  work_ += kInitialPlacements;
  std::vector<Placement>(kInitialPlacements, Placement{kNone, 0, 0}).swap(placements_);
  placementCount_ = 0;
}

void TnTextTree::placeFields(const TnTextElement& element) {
  if (placements_.empty()) placements_.assign(kInitialPlacements, Placement{kNone, 0, 0});
  for (uint32_t field = element.firstField_; field != kNone; field = fields_[field].next) {
    addPlacement(Placement{element.id_, fields_[field].key, field});
  }
}

std::optional<uint32_t> TnTextTree::findPlacement(uint32_t element, uint32_t key) const {
  const std::size_t mask = placements_.size() - 1;
  for (std::size_t slot = placementHash(element, key) & mask; placements_[slot].element != kNone;
       slot = (slot + 1) & mask) {
    ++work_;
    if (placements_[slot].element == element && placements_[slot].key == key) {
      return static_cast<uint32_t>(slot);
    }
  }
  return std::nullopt;
}

void TnTextTree::addPlacement(const Placement& placement) {
  if ((placementCount_ + 1) * 2 > placements_.size()) {
    std::vector<Placement> old(placements_.size() * 2, Placement{kNone, 0, 0});
    old.swap(placements_);
    placementCount_ = 0;
    for (const Placement& kept : old) {
      if (kept.element != kNone) addPlacement(kept);
    }
  }
  const std::size_t mask = placements_.size() - 1;
  std::size_t slot = placementHash(placement.element, placement.key) & mask;
  for (; placements_[slot].element != kNone; slot = (slot + 1) & mask) ++work_;
  placements_[slot] = placement;
  ++placementCount_;
}
