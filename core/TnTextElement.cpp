#include "core/TnTextElement.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr std::size_t kInitialNameSlots = 256;
constexpr std::size_t kInitialPlacements = 256;
// How far past the last name found a lookup looks before it searches: a nested record field is
// followed by the white space around its object, stored as a value of the same name.
constexpr uint32_t kLookAhead = 2;
// Elements up to this many fields are searched field by field; larger ones get placements, so
// that a record reading many absent names from a long list stays linear.
constexpr uint32_t kScanLimit = 32;
constexpr uint32_t kNone = UINT32_MAX;

uint32_t hashName(const char* bytes, std::size_t length) {
  uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
  }
  return hash;
}

uint32_t placementHash(uint32_t element, uint32_t key) {
  const uint64_t mixed = ((uint64_t{element} << 32) | key) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(mixed >> 32);
}

uint32_t placementKey(uint32_t name, bool object) { return name * 2 + (object ? 1 : 0); }

}  // namespace

// ---- Reading ----

std::optional<std::string_view> TnTextElement::findValue(const char* name) {
  const Field* field = find(name, false);
  if (field == nullptr) return std::nullopt;
  return std::string_view(tree_->bytes_.data() + field->value, field->length);
}

TnTextElement* TnTextElement::findObject(const char* name) {
  const Field* field = find(name, true);
  return field != nullptr ? &tree_->elements_[field->value] : nullptr;
}

// Fields are mostly read in the order they were written, and a list asks for each name twice
// (is it there, then read it): the fields after the last one found are tried first, then that one.
const TnTextElement::Field* TnTextElement::find(const char* name, bool object) {
  const Field* fields = tree_->fields_.data() + firstField_;
  const uint32_t end = std::min(fieldCount_, expected_ + kLookAhead);
  for (uint32_t i = expected_; i < end; ++i) {
    if (matches(fields[i], name, object)) {
      expected_ = i + 1;
      return &fields[i];
    }
  }
  if (expected_ > 0 && matches(fields[expected_ - 1], name, object)) return &fields[expected_ - 1];
  const std::optional<uint32_t> ordinal = tree_->ordinalOf(*this, name, object);
  if (!ordinal) return nullptr;
  expected_ = *ordinal + 1;
  return &fields[*ordinal];
}

bool TnTextElement::matches(const Field& field, const char* name, bool object) const {
  return field.object == object && tree_->nameIs(field.name, name);
}

bool TnTextTree::nameIs(uint32_t name, const char* text) const {
  return std::strcmp(bytes_.data() + names_[name].offset, text) == 0;
}

// A name the document never used is absent at once; a used one is searched for in the element.
std::optional<uint32_t> TnTextTree::ordinalOf(TnTextElement& element, const char* name,
                                              bool object) {
  const std::size_t length = std::strlen(name);
  const std::optional<uint32_t> id = findName(name, length, hashName(name, length));
  if (!id) return std::nullopt;
  const TnTextElement::Field* fields = fields_.data() + element.firstField_;
  if (element.fieldCount_ <= kScanLimit) {
    for (uint32_t i = 0; i < element.fieldCount_; ++i) {
      if (fields[i].name == *id && fields[i].object == object) return i;
    }
    return std::nullopt;
  }
  if (!element.placed_) placeFields(element);
  const std::optional<uint32_t> slot = findPlacement(element.id_, placementKey(*id, object));
  if (!slot) return std::nullopt;
  return placements_[*slot].ordinal;
}

// ---- Building ----

TnTextTree::TnTextTree() : nameSlots_(kInitialNameSlots, 0) {
  emptyName_ = internName("", 0, hashName("", 0));
  const std::size_t length = std::strlen(kAfterScalar);
  afterScalarName_ = internName(kAfterScalar, length, hashName(kAfterScalar, length));
  lastOpened_ = emptyName_;
  openObject();
}

void TnTextTree::openObject() {
  const auto id = static_cast<uint32_t>(elements_.size());
  elements_.push_back(TnTextElement(this, id));
  frames_.push_back(Frame{id, emptyName_, pending_.size(), text_.size(), undo_.size()});
}

void TnTextTree::closeObject() {
  const Frame closed = frames_.back();
  frames_.pop_back();
  seal(closed);
  addField(frames_.back(), true, closed.element, 0);
}

void TnTextTree::openField(const char* name) {
  Frame& top = frames_.back();
  top.currentName = openedName(name);
  text_.resize(top.textStart);
}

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

void TnTextTree::appendText(const char* bytes, int count) { text_.append(bytes, count); }

void TnTextTree::closeField() {
  Frame& top = frames_.back();
  const std::size_t offset = bytes_.size();
  const std::size_t length = text_.size() - top.textStart;
  bytes_.append(text_, top.textStart, length);
  bytes_.push_back('\0');
  text_.resize(top.textStart);
  addField(top, false, offset, length);
  top.currentName = afterScalarName_;
}

TnTextElement* TnTextTree::finish() {
  seal(frames_.front());
  frames_.clear();
  return &elements_.front();
}

// The element's fields move, in their order, from the open ones to the closed ones, and the
// names it held go back to their holders before it.
void TnTextTree::seal(const Frame& frame) {
  TnTextElement& element = elements_[frame.element];
  element.firstField_ = fields_.size();
  element.fieldCount_ = static_cast<uint32_t>(pending_.size() - frame.firstPending);
  fields_.insert(fields_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(frame.firstPending),
                 pending_.end());
  pending_.resize(frame.firstPending);
  text_.resize(frame.textStart);
  while (undo_.size() > frame.firstUndo) {
    const Undo& undo = undo_.back();
    names_[undo.name].holders[undo.object] = undo.previous;
    undo_.pop_back();
  }
}

void TnTextTree::addField(Frame& frame, bool object, std::size_t value, std::size_t length) {
  const uint32_t name = uniqueName(frame.element, frame.currentName, object);
  pending_.push_back(TnTextElement::Field{name, object, value, length});
}

// The first of name, name1, name2, ... that the element does not hold yet, now held by it. A
// name not taken yet has never been numbered and is stored as it stands. Only the innermost open
// element takes names, and every element gives its names back as it closes, so a name's holder
// is this element exactly when this element holds the name.
uint32_t TnTextTree::uniqueName(uint32_t element, uint32_t name, bool object) {
  const Holder base = names_[name].holders[object];
  if (base.element != element) {
    hold(name, object, element);
    return name;
  }
  uint32_t suffix = std::max(base.nextSuffix, 1u);
  uint32_t candidate = numberedName(name, suffix);
  while (names_[candidate].holders[object].element == element) {
    candidate = numberedName(name, ++suffix);
  }
  names_[name].holders[object].nextSuffix = suffix + 1;
  hold(candidate, object, element);
  return candidate;
}

void TnTextTree::hold(uint32_t name, bool object, uint32_t element) {
  Holder& holder = names_[name].holders[object];
  undo_.push_back(Undo{name, object, holder});
  holder = Holder{element, 0};
}

uint32_t TnTextTree::numberedName(uint32_t name, uint32_t suffix) {
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, suffix).ptr;
  scratch_.assign(bytes_, names_[name].offset, names_[name].length);
  scratch_.append(digits, end);
  return internName(scratch_.data(), scratch_.size(), hashName(scratch_.data(), scratch_.size()));
}

// ---- Names ----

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
  names_.push_back(Name{bytes_.size(), length, hash, {{kNone, 0}, {kNone, 0}}, kNone});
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

// ---- Placements ----

void TnTextTree::placeFields(TnTextElement& element) {
  if (placements_.empty()) placements_.assign(kInitialPlacements, Placement{kNone, 0, 0});
  const TnTextElement::Field* fields = fields_.data() + element.firstField_;
  for (uint32_t i = 0; i < element.fieldCount_; ++i) {
    addPlacement(Placement{element.id_, placementKey(fields[i].name, fields[i].object), i});
  }
  element.placed_ = true;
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
