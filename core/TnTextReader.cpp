#include "core/TnTextReader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <utility>

#include "core/TnPack.h"
#include "core/TnString.h"
#include "core/TnTextElement.h"

namespace {

// The innermost reader of this thread.
thread_local TnTextReader* tCurrentReader = nullptr;

}  // namespace

// As the string class converts. Plain decimal numbers, the usual values, are read without the
// locale-aware library call.
int textValueToInt(std::string_view text) {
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

void TnTextReader::readRecord(TnTextElement* element, TnPack& record) {
  if (element == nullptr) return;
  TnTextElement* const outerElement = std::exchange(element_, element);
  const TnPack* const outerRecord = std::exchange(record_, &record);
  record.unpackText(*this);
  element_ = outerElement;
  record_ = outerRecord;
}

std::optional<std::string_view> TnTextReader::value(const char* name) {
  if (element_ == nullptr) return std::nullopt;
  return element_->findValue(name);
}

bool TnTextReader::has(const char* name) { return element_ != nullptr && element_->holds(name); }

bool TnTextReader::charge(int64_t bytes) { return tree_.chargeReading(bytes); }

// As assigning a string would: the old text goes as a secret would if it was one. As the binary
// reader does, the field keeps its secure flag: a secret read from a text is still wiped when it
// is given up.
void TnTextReader::readString(const char* name, TnString& value) {
  const std::optional<std::string_view> found = this->value(name);
  if (!found) return;
  value.assign(found->data(),
               static_cast<int32_t>(std::min<std::size_t>(found->size(), INT32_MAX)));
}

void TnTextReader::readInt(const char* name, int32_t& value) {
  if (const std::optional<std::string_view> found = this->value(name))
    value = textValueToInt(*found);
}

void TnTextReader::readChar(const char* name, char& value) {
  const std::optional<std::string_view> found = this->value(name);
  if (found && !found->empty()) value = static_cast<char>(textValueToInt(*found));
}

void TnTextReader::readBool(const char* name, bool& value) {
  if (const std::optional<std::string_view> found = this->value(name)) {
    value = textValueToInt(*found) != 0;
  }
}

// Every value is followed by a NUL, where strtod stops at the latest.
void TnTextReader::readFloat(const char* name, float& value) {
  if (const std::optional<std::string_view> found = this->value(name)) {
    value = static_cast<float>(std::strtod(found->data(), nullptr));
  }
}

bool TnTextReader::readObject(const char* name, TnPack& record) {
  if (element_ == nullptr || &record == record_) return false;
  TnTextElement* found = element_->findObject(name);
  readRecord(found, record);
  return found != nullptr;
}
