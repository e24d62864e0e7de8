#include "core/TnTextReader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/TnPack.h"
#include "core/TnString.h"
#include "core/TnTextElement.h"

namespace {

// The innermost reader of this thread.
thread_local TnTextReader* tCurrentReader = nullptr;

}  // namespace

// As the string class converts. Plain decimal numbers, the usual values, are read digit by digit
// (up to 18 digits, which cannot overflow); anything else as before, by the library.
int textValueToInt(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  if (p != end && end - p <= 18) {
    uint64_t digits = 0;
    for (; p != end && static_cast<unsigned char>(*p - '0') <= 9; ++p) {
      digits = digits * 10 + static_cast<unsigned char>(*p - '0');
    }
    if (p == end) {
      const auto magnitude = static_cast<int64_t>(digits);
      return static_cast<int>(
          std::clamp<int64_t>(negative ? -magnitude : magnitude, INT_MIN, INT_MAX));
    }
  }
  long value = 0;
  const std::from_chars_result plain =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (plain.ec != std::errc()) value = std::strtol(text.data(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

TnTextReader::TnTextReader(TnTextTree& tree)
    : tree_(tree), outer_(std::exchange(tCurrentReader, this)) {}

TnTextReader::~TnTextReader() { tCurrentReader = outer_; }

TnTextReader* TnTextReader::readingOf(const TnPack& record) {
  TnTextReader* reader = tCurrentReader;
  return reader != nullptr && reader->record_ == &record ? reader : nullptr;
}

void TnTextReader::unpackTextElement(TnTextElement* element, TnPack& record) {
  if (element == nullptr) return;
  TnTextElement* const outerElement = std::exchange(element_, element);
  const TnPack* const outerRecord = std::exchange(record_, &record);
  record.unpackText(*this);
  element_ = outerElement;
  record_ = outerRecord;
}

const uint32_t* TnTextReader::resolve(const TnTextNames& names) { return tree_.resolve(names); }

uint32_t TnTextReader::nameId(std::string_view name) const { return tree_.nameId(name); }

uint32_t TnTextReader::numberedId(std::string_view name, uint32_t id, uint32_t number) {
  return tree_.numberedId(name, id, number);
}

std::optional<std::string_view> TnTextReader::value(uint32_t name) {
  if (element_ == nullptr) return std::nullopt;
  return element_->findValue(name);
}

TnPack* TnTextReader::takeReadItem(uint32_t name, const TnPack& list) {
  return element_ != nullptr ? element_->takeReadItem(name, list) : nullptr;
}

bool TnTextReader::has(uint32_t name) { return element_ != nullptr && element_->holds(name); }

bool TnTextReader::charge(int64_t bytes) { return tree_.chargeReading(bytes); }

// As assigning a string would: the old text goes as a secret would if it was one. As the binary
// reader does, the field keeps its secure flag: a secret read from a text is still wiped when it
// is given up.
void TnTextReader::readTextString(uint32_t name, TnString& value) {
  const std::optional<std::string_view> found = this->value(name);
  if (!found) return;
  value.assign(found->data(),
               static_cast<int32_t>(std::min<std::size_t>(found->size(), INT32_MAX)));
}

void TnTextReader::readTextInt(uint32_t name, int32_t& value) {
  if (const std::optional<std::string_view> found = this->value(name))
    value = textValueToInt(*found);
}

void TnTextReader::readTextChar(uint32_t name, char& value) {
  const std::optional<std::string_view> found = this->value(name);
  if (found && !found->empty()) value = static_cast<char>(textValueToInt(*found));
}

void TnTextReader::readTextBool(uint32_t name, bool& value) {
  if (const std::optional<std::string_view> found = this->value(name)) {
    value = textValueToInt(*found) != 0;
  }
}

// Every value is followed by a NUL, where strtod stops at the latest.
void TnTextReader::readTextFloat(uint32_t name, float& value) {
  if (const std::optional<std::string_view> found = this->value(name)) {
    value = static_cast<float>(std::strtod(found->data(), nullptr));
  }
}

bool TnTextReader::readObject(uint32_t name, TnPack& record) {
  if (element_ == nullptr || &record == record_) return false;
  TnTextElement* found = element_->findObject(name);
  unpackTextElement(found, record);
  return found != nullptr;
}

bool TnTextReader::readObject(const char* name, TnPack& record) {
  return readObject(nameId(name), record);
}

int readTextDocument(TnTextTree& tree, TnPack& record) {
  TnTextElement* root = tree.root();
  const std::optional<std::string_view> version = root->findValue("version");
  if (!version) return kReadTooShort;
  if (textValueToInt(*version) != kFormVersion) return kReadWrongVersion;
  TnTextReader in(tree);
  in.unpackTextElement(root->findObject(TnTextTree::kAfterScalar), record);
  return tree.overMemoryBound() ? kReadOverMemoryBound : kReadOk;
}
