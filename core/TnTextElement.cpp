#include "core/TnTextElement.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/TnPack.h"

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

uint32_t hashName(const char* bytes, std::size_t length) {
  uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
  }
  return hash;
}

uint32_t fieldKey(uint32_t name, bool object) { return name * 2 + (object ? 1 : 0); }

uint32_t placementHash(uint32_t element, uint32_t key) {
  const uint64_t mixed = ((uint64_t{element} << 32) | key) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(mixed >> 32);
}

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
// the depth limit has stopped the parser, the events it still delivers are ignored.
struct TnTextTree::Handlers {
  TnTextTree& tree;
  XML_Parser parser;
  bool tooDeep = false;

  static void XMLCALL start(void* data, const XML_Char* name, const XML_Char**) {
    auto* self = static_cast<Handlers*>(data);
    if (self->tooDeep) return;
    if (!isObject(name)) {
      self->tree.openField(name);
    } else if (self->tree.frames_.size() > kMaxObjectDepth) {
      self->tooDeep = true;
      XML_StopParser(self->parser, XML_FALSE);
    } else {
      self->tree.openObject();
    }
  }

  static void XMLCALL end(void* data, const XML_Char* name) {
    auto* self = static_cast<Handlers*>(data);
    if (self->tooDeep) return;
    if (isObject(name)) {
      self->tree.closeObject();
    } else {
      self->tree.closeField();
    }
  }

  static void XMLCALL text(void* data, const XML_Char* bytes, int count) {
    auto* self = static_cast<Handlers*>(data);
    if (count != 0 && !self->tooDeep) self->tree.appendText(bytes, count);
  }

  static void XMLCALL documentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                   int) {
    auto* self = static_cast<Handlers*>(data);
    self->declaresType = true;
    XML_StopParser(self->parser, XML_FALSE);
  }

  bool declaresType = false;
};

TnTextTree::TnTextTree() : nameSlots_(kInitialNameSlots, 0) {
  emptyName_ = internName("", 0, hashName("", 0));
  const std::size_t length = std::strlen(kAfterScalar);
  afterScalarName_ = internName(kAfterScalar, length, hashName(kAfterScalar, length));
  lastOpened_ = emptyName_;
  openObject();
}

TnTextTree::Parse TnTextTree::parse(const char* text, int64_t length) {
  static const XML_Memory_Handling_Suite kWipedMemory = {wipedAllocate, wipedReallocate, wipedFree};
  XML_Parser parser = XML_ParserCreate_MM(nullptr, &kWipedMemory, nullptr);
  if (parser == nullptr) return Parse::kNoParser;
  Handlers handlers{*this, parser};
  XML_SetUserData(parser, &handlers);
  XML_SetElementHandler(parser, Handlers::start, Handlers::end);
  XML_SetCharacterDataHandler(parser, Handlers::text);
  XML_SetStartDoctypeDeclHandler(parser, Handlers::documentType);
  reserveFor(length);
  const bool parsed = text != nullptr && length >= 0 && parseAll(parser, text, length);
  XML_ParserFree(parser);
  if (handlers.declaresType) return Parse::kDocumentType;
  if (!parsed || handlers.tooDeep) return Parse::kMalformed;
  readMemory_.left = readMemoryFor(length);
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

// The text the element around has collected so far waits in suspended_ meanwhile.
void TnTextTree::openObject() {
  const std::size_t suspendedStart = suspended_.size();
  if (!frames_.empty()) {
    const Frame& outer = frames_.back();
    suspended_.append(bytes_, outer.textStart);
    bytes_.resize(outer.textStart);
  }
  const auto id = static_cast<uint32_t>(elements_.size());
  elements_.push_back(TnTextElement(this, id));
  frames_.push_back(Frame{id, emptyName_, kNone, bytes_.size(), suspendedStart, undo_.size()});
}

// The element gives back the names it held and becomes a field of the element around it, whose
// text then goes on where it stopped.
void TnTextTree::closeObject() {
  const Frame closed = frames_.back();
  frames_.pop_back();
  bytes_.resize(closed.textStart);
  while (undo_.size() > closed.firstUndo) {
    holderOf(undo_.back().key) = undo_.back().previous;
    undo_.pop_back();
  }
  Frame& outer = frames_.back();
  addField(outer, true, closed.element, 0);
  outer.textStart = bytes_.size();
  bytes_.append(suspended_, closed.suspendedStart);
  suspended_.resize(closed.suspendedStart);
}

void TnTextTree::openField(const char* name) {
  Frame& top = frames_.back();
  bytes_.resize(top.textStart);
  top.currentName = openedName(name);
  top.textStart = bytes_.size();
}

void TnTextTree::closeField() {
  Frame& top = frames_.back();
  const std::size_t length = bytes_.size() - top.textStart;
  bytes_.push_back('\0');
  addField(top, false, top.textStart, length);
  top.currentName = afterScalarName_;
  top.textStart = bytes_.size();
}

void TnTextTree::addField(Frame& frame, bool object, std::size_t value, std::size_t length) {
  const auto index = static_cast<uint32_t>(fields_.size());
  const uint32_t key = uniqueName(frame.element, fieldKey(frame.currentName, object));
  fields_.push_back(
      Field{value, static_cast<uint32_t>(std::min<std::size_t>(length, UINT32_MAX)), key, kNone});
  TnTextElement& element = elements_[frame.element];
  if (frame.lastField == kNone) {
    element.firstField_ = index;
  } else {
    fields_[frame.lastField].next = index;
  }
  frame.lastField = index;
  ++element.fieldCount_;
}

// The key of the first of name, name1, name2, ... that the element does not hold yet, now held
// by it; a name not taken yet has never been numbered and is stored as it stands. Only the
// innermost open element takes names, and each gives its names back as it closes, so a name's
// holder is this element exactly when this element holds the name.
uint32_t TnTextTree::uniqueName(uint32_t element, uint32_t key) {
  const Holder base = holderOf(key);
  if (base.element != element) {
    hold(key, element);
    return key;
  }
  const bool object = (key & 1) != 0;
  uint32_t suffix = std::max(base.nextSuffix, 1u);
  uint32_t candidate = fieldKey(numberedName(key >> 1, suffix), object);
  while (holderOf(candidate).element == element) {
    candidate = fieldKey(numberedName(key >> 1, ++suffix), object);
  }
  holderOf(key).nextSuffix = suffix + 1;
  hold(candidate, element);
  return candidate;
}

void TnTextTree::hold(uint32_t key, uint32_t element) {
  Holder& holder = holderOf(key);
  undo_.push_back(Undo{key, holder});
  holder = Holder{element, 0};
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
  scratch_.assign(bytes_, names_[name].offset, names_[name].length);
  scratch_.append(digits, end);
  const uint32_t id =
      internName(scratch_.data(), scratch_.size(), hashName(scratch_.data(), scratch_.size()));
  if (suffix >= numbered_[entry].size()) numbered_[entry].resize(suffix + std::size_t{1}, kNone);
  numbered_[entry][suffix] = id;
  return id;
}

// ---- Names ----

// Records of one type write their fields in one order, so the name opened after a name is
// usually the one opened after it last time; comparing with that one spares the hashing.
uint32_t TnTextTree::openedName(const char* name) {
  const uint32_t predicted = names_[lastOpened_].next;
  if (predicted != kNone && nameIs(predicted, name)) {
    lastOpened_ = predicted;
    return predicted;
  }
  const std::size_t length = std::strlen(name);
  const uint32_t id = internName(name, length, hashName(name, length));
  names_[lastOpened_].next = id;
  lastOpened_ = id;
  return id;
}

uint32_t TnTextTree::internName(const char* bytes, std::size_t length, uint32_t hash) {
  if (const std::optional<uint32_t> found = findName(bytes, length, hash)) return *found;
  if ((names_.size() + 1) * 2 > nameSlots_.size()) {
    std::vector<uint32_t> grown(nameSlots_.size() * 2, 0);
    const std::size_t mask = grown.size() - 1;
    for (uint32_t id = 0; id < names_.size(); ++id) {
      std::size_t slot = names_[id].hash & mask;
      while (grown[slot] != 0) slot = (slot + 1) & mask;
      grown[slot] = id + 1;
    }
    nameSlots_.swap(grown);
  }
  const auto id = static_cast<uint32_t>(names_.size());
  names_.push_back(Name{bytes_.size(), length, hash, {{kNone, 0}, {kNone, 0}}, kNone, kNone});
  bytes_.append(bytes, length);
  bytes_.push_back('\0');
  const std::size_t mask = nameSlots_.size() - 1;
  std::size_t slot = hash & mask;
  while (nameSlots_[slot] != 0) slot = (slot + 1) & mask;
  nameSlots_[slot] = id + 1;
  return id;
}

std::optional<uint32_t> TnTextTree::findName(const char* bytes, std::size_t length,
                                             uint32_t hash) const {
  const std::size_t mask = nameSlots_.size() - 1;
  for (std::size_t slot = hash & mask; nameSlots_[slot] != 0; slot = (slot + 1) & mask) {
    const Name& name = names_[nameSlots_[slot] - 1];
    if (name.hash == hash && name.length == length &&
        std::memcmp(bytes_.data() + name.offset, bytes, length) == 0) {
      return nameSlots_[slot] - 1;
    }
  }
  return std::nullopt;
}

// Field names are a few bytes long: a loop the compiler inlines beats a call to strcmp.
bool TnTextTree::nameIs(uint32_t name, const char* text) const {
  for (const char* stored = bytes_.data() + names_[name].offset; *stored == *text;
       ++stored, ++text) {
    if (*stored == '\0') return true;
  }
  return false;
}

// ---- Reading ----

TnTextElement::TnTextElement(TnTextTree* tree, uint32_t id)
    : tree_(tree), id_(id), firstField_(kNone), lastFound_(kNone) {}

std::optional<std::string_view> TnTextElement::findValue(const char* name) {
  const uint32_t field = find(name, kValues);
  if (field == kNoField) return std::nullopt;
  const TnTextTree::Field& found = tree_->fields_[field];
  return std::string_view(tree_->bytes_.data() + found.value, found.length);
}

bool TnTextElement::holds(const char* name) {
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

TnTextElement* TnTextElement::findObject(const char* name) {
  const uint32_t field = find(name, kObjects);
  return field != kNoField ? &tree_->elements_[tree_->fields_[field].value] : nullptr;
}

// Fields are mostly read in the order they were written, and a list asks for each name twice
// (is it there, then read it): the fields after the last one found are tried first, then that
// one, and only then is the element searched.
uint32_t TnTextElement::find(const char* name, uint32_t kinds) {
  const std::vector<TnTextTree::Field>& fields = tree_->fields_;
  uint32_t field = lastFound_ == kNoField ? firstField_ : fields[lastFound_].next;
  for (int tried = 0; tried < kLookAhead && field != kNoField; ++tried) {
    if (matches(field, name, kinds)) return lastFound_ = field;
    field = fields[field].next;
  }
  if (lastFound_ != kNoField && matches(lastFound_, name, kinds)) return lastFound_;
  field = tree_->search(*this, name, kinds);
  if (field != kNoField) lastFound_ = field;
  return field;
}

bool TnTextElement::matches(uint32_t field, const char* name, uint32_t kinds) const {
  const uint32_t key = tree_->fields_[field].key;
  return ((kinds >> (key & 1)) & 1) != 0 && tree_->nameIs(key >> 1, name);
}

// A name the document never used is absent at once; a used one is looked for in the element.
uint32_t TnTextTree::search(TnTextElement& element, const char* name, uint32_t kinds) {
  const std::size_t length = std::strlen(name);
  const std::optional<uint32_t> id = findName(name, length, hashName(name, length));
  if (!id) return kNone;
  if (element.fieldCount_ <= kScanLimit) {
    for (uint32_t field = element.firstField_; field != kNone; field = fields_[field].next) {
      const uint32_t key = fields_[field].key;
      if (key >> 1 == *id && ((kinds >> (key & 1)) & 1) != 0) return field;
    }
    return kNone;
  }
  if (!element.placed_) placeFields(element);
  element.placed_ = true;
  for (const bool object : {false, true}) {
    if (((kinds >> (object ? 1 : 0)) & 1) == 0) continue;
    if (const std::optional<uint32_t> slot = findPlacement(element.id_, fieldKey(*id, object))) {
      return placements_[*slot].field;
    }
  }
  return kNone;
}

// ---- Placements ----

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
  while (placements_[slot].element != kNone) slot = (slot + 1) & mask;
  placements_[slot] = placement;
  ++placementCount_;
}
