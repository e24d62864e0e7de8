// Reading of the text form: expat parses the text into a tree of text elements, from which
// each record takes its fields by name.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>

#include "core/TnPack.h"
#include "core/TnTextElement.h"

namespace {

// What atoi reads, saturated instead of overflowing, as the string class converts. Plain
// decimal numbers, the usual values, are read without the locale-aware library call.
int textToInt(std::string_view text) {
  long value = 0;
  const std::from_chars_result plain =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (plain.ec != std::errc()) value = std::strtol(text.data(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace

int TnPack::fromText(const char* text, int64_t length) {
  TnTextTree tree;
  switch (tree.parse(text, length)) {
    case TnTextTree::Parse::kNoParser:
      return kReadNoRoot;
    case TnTextTree::Parse::kMalformed:
      return kReadMalformedText;
    case TnTextTree::Parse::kDocumentType:
      return kReadDocumentType;
    case TnTextTree::Parse::kParsed:
      break;
  }
  TnTextElement* root = tree.root();
  const std::optional<std::string_view> version = root->findValue("version");
  if (!version) return kReadTooShort;
  if (textToInt(*version) != kFormVersion) return kReadWrongVersion;
  unpackTextElement(root->findObject(TnTextTree::kAfterScalar));
  return tree.overMemoryBound() ? kReadOverMemoryBound : kReadOk;
}

void TnPack::unpackTextElement(TnTextElement* element) {
  if (element == nullptr) return;
  TnTextElement* outer = element_;
  element_ = element;
  unpackText();
  element_ = outer;
}

std::optional<std::string_view> TnPack::textValue(const char* name) const {
  if (element_ == nullptr) return std::nullopt;
  return element_->findValue(name);
}

bool TnPack::hasTextField(const char* name) const {
  return element_ != nullptr && element_->holds(name);
}

// As assigning a string would: the old text goes as a secret would if it was one, and the value
// read is not one.
void TnPack::readTextString(const char* name, TnString& value) {
  const std::optional<std::string_view> found = textValue(name);
  if (!found) return;
  // As the binary reader does, the field keeps its secure flag: a secret read from a text is
  // still wiped when it is given up.
  value.assign(found->data(),
               static_cast<int32_t>(std::min<std::size_t>(found->size(), INT32_MAX)));
}

void TnPack::readTextInt(const char* name, int32_t& value) {
  if (const std::optional<std::string_view> found = textValue(name)) value = textToInt(*found);
}

void TnPack::readTextChar(const char* name, char& value) {
  const std::optional<std::string_view> found = textValue(name);
  if (found && !found->empty()) value = static_cast<char>(textToInt(*found));
}

void TnPack::readTextBool(const char* name, bool& value) {
  if (const std::optional<std::string_view> found = textValue(name)) {
    value = textToInt(*found) != 0;
  }
}

void TnPack::readTextFloat(const char* name, float& value) {
  if (const std::optional<std::string_view> found = textValue(name)) {
    value = static_cast<float>(std::strtod(found->data(), nullptr));
  }
}

bool TnPack::readTextObject(const char* name, TnPack& record) {
  if (element_ == nullptr || &record == this) return false;
  TnTextElement* found = element_->findObject(name);
  record.unpackTextElement(found);
  return found != nullptr;
}
