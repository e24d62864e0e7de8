#include "platform/scripthost/ScriptValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/scripthost/ScriptCollector.h"

ValueClass String_class("String");
ValueClass Integer_class("Integer");
ValueClass Float_class("Float");
ValueClass Array_class("Array");
ValueClass Undefined_class("UndefinedClass");
ValueClass Function_class("Primitive");

Undefined undefined;

namespace {

// Enough elements for any script a person writes, few enough that no array shared many times
// over can fill the memory when printed.
constexpr int64_t kPrintElementLimit = 1000000;

// Six significant digits come back from a float unchanged, so a printed Float reads back as
// itself. A whole number keeps a ".0" so that it still reads as a Float.
std::string floatPrintForm(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  std::string form = text;
  if (std::isfinite(value) && form.find_first_of(".e") == std::string::npos) form += ".0";
  return form;
}

void appendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  out += '"';
}

}  // namespace

Value::Value() { noteValueConstructed(this); }

Value::~Value() = default;

const char* Value::toText() const { return ""; }

int32_t Value::toInteger() const { return 0; }

float Value::toFloat() const { return 0.0f; }

String::String(const char* text) : text_(text != nullptr ? text : "") {}

void String::printOn(std::string& out, int, int64_t&) const { appendQuoted(out, text_); }

Integer::Integer(int32_t value) : value_(value), text_(std::to_string(value)) {}

void Integer::printOn(std::string& out, int, int64_t&) const { out += text_; }

Float::Float(float value) : value_(value), text_(floatPrintForm(value)) {}

int32_t Float::toInteger() const {
  if (std::isnan(value_)) return 0;
  const double truncated = std::trunc(static_cast<double>(value_));
  if (truncated <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (truncated >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(truncated);
}

void Float::printOn(std::string& out, int, int64_t&) const { out += text_; }

Array::Array(int capacity) {
  // Room is only a hint: a wild capacity must not take the memory.
  constexpr int kLargestHint = 1 << 16;
  if (capacity > 0) elements_.reserve(static_cast<size_t>(std::min(capacity, kLargestHint)));
}

Value* Array::element(int index) const {
  if (index < 0 || index >= count()) return &undefined;
  return elements_[static_cast<size_t>(index)];
}

Value* Array::append(Value* value) {
  elements_.push_back(value != nullptr ? value : &undefined);
  return elements_.back();
}

void Array::printOn(std::string& out, int depthLeft, int64_t& elementsLeft) const {
  if (depthLeft <= 0) {
    out += "#(...)";
    return;
  }
  out += "#(";
  for (size_t i = 0; i < elements_.size(); ++i) {
    if (i > 0) out += ", ";
    if (elementsLeft <= 0) {
      out += "...";
      break;
    }
    --elementsLeft;
    elements_[i]->printOn(out, depthLeft - 1, elementsLeft);
  }
  out += ')';
}

void Undefined::printOn(std::string& out, int, int64_t&) const { out += "undefined"; }

std::string printValue(const Value& value) {
  std::string out;
  int64_t elementsLeft = kPrintElementLimit;
  value.printOn(out, kValuePrintDepthLimit, elementsLeft);
  return out;
}
