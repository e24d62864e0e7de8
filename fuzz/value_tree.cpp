// The binding's converters fed arbitrary host values: trees, shared arrays and arrays that hold
// themselves, built from the bytes by a small stack machine. Every converter must finish within
// its bounds, or refuse the value; a package read back and written again must stay as it is from
// then on, and so must a job read from what a job wrote. The bytes are also read as a package
// text, which must be charged what its values take. A value whose shared arrays, written out in
// full, would take more than a few megabytes is not converted: an honest conversion of that much
// takes longer than an input may.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "maxscript/TnHostValues.h"
#include "maxscript/TnJobValues.h"
#include "maxscript/TnPackageValues.h"
#include "maxscript/TnWorkValues.h"
#include "platform/scripthost/ScriptCollector.h"

namespace {

// Texts that the converters look for, so that the machine reaches them in one byte.
const char* const kWords[] = {
    "Hash",    "Array",    "name",      "pid",      "id",      "subid",
    "status",  "data",     "package",   "host",     "address", "resultpackage",
    "agenda",  "children", "callbacks", "subjobs",  "flags",   "flagsstring",
    "cpus",    "priority", "hostorder", "language", "maximum", "ready",
    "running", "complete", "grid",      "(=(a=1))",
};

// Reads the bytes as steps, each a byte naming an operation and the bytes it takes:
//   0 a String of the next n bytes (n from the step's high bits), 1 an Integer of the next two,
//   2 a Float, 3 `undefined`, 4 one of kWords, 5 an Array of the last n values,
//   6 the last value appended to the n-th Array made so far (an Array may take itself), 7 the
//   value n places below the last pushed again (arrays shared many times over).
class ValueMachine {
 public:
  ValueMachine(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

  Value* run() {
    while (p_ != end_) step(*p_++);
    return stack_.empty() ? &undefined : stack_.back();
  }

 private:
  static constexpr size_t kStackLimit = 64;

  void step(uint8_t op) {
    const int n = op >> 3;
    switch (op & 7) {
      case 0:
        push(newString(takeText(static_cast<size_t>(n)).c_str()));
        break;
      case 1:
        push(newInteger(static_cast<int16_t>(takeByte() << 8 | takeByte())));
        break;
      case 2:
        push(new (stack_alloc(sizeof(Float))) Float(static_cast<float>(takeByte()) / 4.0f - 8));
        break;
      case 3:
        push(&undefined);
        break;
      case 4:
        push(newString(kWords[static_cast<size_t>(n) % std::size(kWords)]));
        break;
      case 5:
        makeArray(static_cast<size_t>(n));
        break;
      case 6:
        if (!arrays_.empty() && !stack_.empty()) {
          arrays_[static_cast<size_t>(n) % arrays_.size()]->append(stack_.back());
        }
        break;
      default:
        if (static_cast<size_t>(n) < stack_.size()) push(stack_[stack_.size() - 1 - n]);
    }
  }

  uint8_t takeByte() { return p_ != end_ ? *p_++ : 0; }

  std::string takeText(size_t count) {
    std::string text;
    while (count-- > 0 && p_ != end_) text += static_cast<char>(*p_++);
    return text;
  }

  void push(Value* value) {
    if (stack_.size() == kStackLimit) stack_.erase(stack_.begin());
    stack_.push_back(value);
  }

  void makeArray(size_t count) {
    Array* array = newArray();
    const size_t taken = count < stack_.size() ? count : stack_.size();
    for (size_t i = stack_.size() - taken; i < stack_.size(); ++i) array->append(stack_[i]);
    stack_.resize(stack_.size() - taken);
    arrays_.push_back(array);
    push(array);
  }

  const uint8_t* p_;
  const uint8_t* end_;
  std::vector<Value*> stack_;
  std::vector<Array*> arrays_;
};

// What `convert` makes of the value in a conversion of its own.
template <class Convert>
auto converted(const Value* value, Convert convert) {
  TnValueConversion conversion(value);
  return convert(value, conversion.walk());
}

// The value's package text; empty, and only then, when the conversion refused the value.
TnString packageText(const Value* value) {
  TnValueConversion conversion(value);
  const TnString text = valueToPackageText(value, conversion.walk());
  FUZZ_CHECK(conversion.refused() == (text.length() == 0));
  return text;
}

std::unique_ptr<TnJob> job(const Value* value) {
  TnValueConversion conversion(value);
  std::unique_ptr<TnJob> made = hashToJob(value, conversion.walk());
  return conversion.refused() ? nullptr : std::move(made);
}

// A package written from a value that was read back from a package text writes that text again.
// The two reads share an allowance, each with half of it, so that a second read fits wherever the
// first did; a read past it gives `undefined` before it makes anything, as it should, and leaves
// nothing to compare.
void checkPackage(const Value* value) {
  const TnString first = packageText(value);
  if (first.length() == 0) return;
  FUZZ_CHECK(first.length() >= 3 && first.charAt(0) == '(');
  TnResultAllowance reads;
  static_cast<void>(reads.charge(0, TnResultAllowance::kFloor / 2));
  const TnString second = packageText(packageTextToValue(first, reads));
  const TnString third = packageText(packageTextToValue(second, reads));
  if (reads.spent()) return;
  FUZZ_CHECK(second == third);
}

// A job read from what a job read from the value wrote shows as that job does. A job shown past
// the allowance is cut short, as it should be: then nothing is left to compare.
void checkJob(const Value* value) {
  const std::unique_ptr<TnJob> first = job(value);
  if (first == nullptr) return;
  TnResultAllowance shows;
  const Value* firstShown = jobToHash(*first, shows);
  if (shows.spent()) return;
  const std::unique_ptr<TnJob> second = job(firstShown);
  FUZZ_CHECK(second != nullptr);
  const Value* secondShown = jobToHash(*second, shows);
  if (shows.spent()) return;
  const std::unique_ptr<TnJob> third = job(secondShown);
  FUZZ_CHECK(third != nullptr);
  const Value* thirdShown = jobToHash(*third, shows);
  if (shows.spent()) return;
  FUZZ_CHECK(printValue(*secondShown) == printValue(*thirdShown));
}

// The bytes read as a package text are charged exactly what the values made of them take.
void checkPackageCharge(const uint8_t* data, size_t size) {
  TnResultAllowance allowance;
  const TnString text(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
  const Value* made = packageTextToValue(text, allowance);
  FUZZ_CHECK(allowance.spent() || allowance.charged() == TnResultAllowance::bytesOfValue(made));
}

// A value whose package text would take more than this once its shared arrays are written out
// wherever they stand is not converted: its conversion is bounded only by what one request
// carries, hundreds of megabytes of text, an honest cost that a few bytes of sharing ask for and
// that takes longer than an input may under the sanitizers.
constexpr int64_t kExpandedTextLimit = int64_t{8} << 20;

// About what the value's text takes written out in full (a few bytes a node and each String's
// text), counted up to just past the limit. An array met again inside itself counts once there:
// the converters refuse it as soon as they meet it.
class ExpandedText {
 public:
  bool pastLimit(const Value* value) { return bytes(value) > kExpandedTextLimit; }

 private:
  static constexpr int64_t kNodeBytes = 4;

  int64_t bytes(const Value* value) {
    const Array* array = asArray(value);
    if (array == nullptr) {
      return kNodeBytes + (isString(value) ? static_cast<int64_t>(textOf(value).length()) : 0);
    }
    const auto known = counted_.find(array);
    if (known != counted_.end()) return known->second;
    counted_[array] = kNodeBytes;
    int64_t total = kNodeBytes;
    for (int i = 0; i < array->count() && total <= kExpandedTextLimit; ++i) {
      total += bytes(array->element(i));
    }
    counted_[array] = total;
    return total;
  }

  std::unordered_map<const Array*, int64_t> counted_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkPackageCharge(data, size);
  const Value* value = ValueMachine(data, size).run();
  if (ExpandedText().pastLimit(value)) {
    collectValues();
    return 0;
  }
  checkPackage(value);
  checkJob(value);
  TnResultAllowance allowance;
  const std::unique_ptr<TnWork> work = converted(value, hashToWork);
  printValue(*workToHash(*work, allowance));
  const std::unique_ptr<TnCallback> callback = converted(value, hashToCallback);
  const std::unique_ptr<TnModifyCommand> command = converted(value, hashToModifyCommand);
  if (command != nullptr) FUZZ_CHECK(command->fields().count() <= static_cast<int>(size));
  collectValues();
  return 0;
}
