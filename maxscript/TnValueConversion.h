// One conversion of a call's script values into records, which every converter of the call
// shares. A script's value may share arrays (render settings built once and given to every job)
// or hold itself. The conversion converts each array that is referenced more than once a single
// time per kind of record and gives every reference a copy of what it made, so sharing costs no
// further walking. It refuses, rather than reads as empty, a value that nests arrays deeper than
// kValueDepthLimit (an array that holds itself does so at once) and one whose records would take
// more bytes than one request carries; the first refusal ends the conversion, and the primitive
// reports it and sends nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "core/TnString.h"
#include "net/TnFrame.h"
#include "platform/scripthost/ScriptValue.h"

// Arrays nested deeper than this inside a value that a conversion starts from refuse the value: a
// script's records nest a few levels, and an array that holds itself would nest without end.
inline constexpr int kValueDepthLimit = 64;
// The bytes the records of one conversion, with the one copy it keeps of each shared array, may
// take in a request, counting each text by its length and each record by the least it takes in a
// list: what one request carries. Records past it could never be sent.
inline constexpr int64_t kValueConversionLimit = kMaxRawLength;

// Why a conversion refused its value.
enum class TnValueRefusal { kNone, kHoldsItself, kTooDeep, kTooLarge, kNoMemory };

// The kinds of record an array converts to; a shared array converts once for each kind.
enum class TnValueKind { kPackage, kJob, kWork, kCallback, kJobList, kWorkList, kCallbackList };
inline constexpr int kValueKinds = 7;

class TnValueConversion;

// A walk through a value: how deep it stands, within its conversion.
class TnValueWalk {
 public:
  // The elements of `array` to read: its count, or 0 once the conversion has refused (an array
  // deeper than the limit refuses it now).
  [[nodiscard]] int enter(const Array& array);
  // The walk one array deeper, in the same conversion.
  [[nodiscard]] TnValueWalk deeper() const { return TnValueWalk(depth_ + 1, conversion_); }
  // Charges bytes that the records being made take in a request; false, the conversion refused,
  // once they pass what one request carries.
  [[nodiscard]] bool charge(int64_t bytes);
  // True while `bytes` more would stay within what one request carries, the conversion not
  // refused; charges nothing.
  [[nodiscard]] bool affords(int64_t bytes) const;
  // How many arrays deep the walk stands below the value it started from.
  [[nodiscard]] int depth() const { return depth_; }
  // Refuses the conversion (for a walk of its own that found a reason).
  void refuse(TnValueRefusal refusal);
  [[nodiscard]] bool refused() const;
  // True when the array is referenced more than once in the conversion's values.
  [[nodiscard]] bool isShared(const Array& array) const;

  // What a shared array converts to as `kind`: made the first time by `build(result, walk)` into
  // a new Result, kept, and charged again for each reference (each takes a copy). None for an
  // array that is not shared, which the caller converts in place, and once the conversion has
  // refused.
  template <class Result, class Build>
  const Result* convertShared(const Array& array, TnValueKind kind, Build build);

 private:
  friend class TnValueConversion;
  TnValueWalk(int depth, TnValueConversion& conversion) : depth_(depth), conversion_(conversion) {}

  int depth_;
  TnValueConversion& conversion_;
};

class TnValueConversion {
 public:
  // Finds the arrays that the value (or the values together, as one value) reference more than
  // once, walking each array once.
  explicit TnValueConversion(const Value* value) : TnValueConversion(&value, 1) {}
  TnValueConversion(const Value* const* values, int count);
  TnValueConversion(const TnValueConversion&) = delete;
  TnValueConversion& operator=(const TnValueConversion&) = delete;

  // A walk from one of the values.
  [[nodiscard]] TnValueWalk walk() { return TnValueWalk(0, *this); }

  [[nodiscard]] bool refused() const { return refusal_ != TnValueRefusal::kNone; }
  // The report of the refusal; empty while there is none.
  [[nodiscard]] const char* refusalText() const;
  // The array elements the conversion has read: its work, which grows with the distinct arrays
  // and the references, however often an array is shared.
  [[nodiscard]] int64_t elementsRead() const { return elementsRead_; }
  // The bytes charged so far for the records made: at most kValueConversionLimit, what one
  // request carries.
  [[nodiscard]] int64_t charged() const { return charged_; }

 private:
  friend class TnValueWalk;

  // What a shared array made as one kind: the result, the bytes a copy of it takes, and how many
  // arrays deep it reaches below itself.
  struct Made {
    std::shared_ptr<void> result;
    int64_t charged = 0;
    int height = 0;
    bool building = false;
  };

  int enter(const Array& array, int depth);
  bool affords(int64_t bytes) const;
  bool charge(int64_t bytes);
  void refuse(TnValueRefusal refusal);
  // The record of the shared array as `kind`, or none for an array that is not shared.
  Made* madeFor(const Array& array, TnValueKind kind);
  // What the conversion was doing when the first conversion of a shared array began.
  struct Outer {
    int deepest;
    int64_t charged;
    int64_t nestedMaking;
  };
  // Before and after the first conversion of a shared array at `depth`.
  [[nodiscard]] Outer beginMaking(Made& made, int depth);
  void endMaking(Made& made, int depth, const Outer& outer, std::shared_ptr<void> result);
  // One more reference at `depth`: the depth its result reaches is checked and its bytes charged.
  bool reuse(const Made& made, int depth);

  std::unordered_set<const Array*> shared_;
  std::unordered_map<const Array*, Made> made_[kValueKinds];
  int64_t charged_ = 0;
  int64_t elementsRead_ = 0;
  // The deepest array entered since the current shared array began to be made, and the bytes
  // charged meanwhile for shared arrays made inside it, which its copies do not take again.
  int deepest_ = 0;
  int64_t nestedMaking_ = 0;
  TnValueRefusal refusal_ = TnValueRefusal::kNone;
};

template <class Result, class Build>
const Result* TnValueWalk::convertShared(const Array& array, TnValueKind kind, Build build) {
  TnValueConversion::Made* made = conversion_.madeFor(array, kind);
  if (made == nullptr || refused()) return nullptr;
  if (made->building) {
    refuse(TnValueRefusal::kHoldsItself);
    return nullptr;
  }
  if (made->result == nullptr) {
    const TnValueConversion::Outer outer = conversion_.beginMaking(*made, depth_);
    auto result = std::make_shared<Result>();
    build(*result, *this);
    conversion_.endMaking(*made, depth_, outer, std::move(result));
  }
  if (!conversion_.reuse(*made, depth_)) return nullptr;
  return static_cast<const Result*>(made->result.get());
}

// The common frame of the converters that read a record from a Hash array: the count of the
// array's elements to read pairs from, or 0 when the record keeps its defaults (no array, an
// empty one, or one without the tag) or the conversion has refused. With `tagRequired`, the
// first element's text must be "Hash"; without it, only a first element that is a String other
// than "Hash" refuses the array, and any other first element is passed over.
[[nodiscard]] int recordHashCount(const Value* value, TnValueWalk walk, bool tagRequired);

// A record read from the value by `read`, which starts from a default record; a shared array is
// read once as `kind`, and each further reference takes a copy.
template <class Record>
std::unique_ptr<Record> convertRecord(const Value* value, TnValueWalk walk, TnValueKind kind,
                                      void (*read)(Record&, const Value*, TnValueWalk)) {
  if (value != nullptr && value->isA(Array_class)) {
    const auto& array = static_cast<const Array&>(*value);
    const Record* made = walk.convertShared<Record>(
        array, kind, [&array, read](Record& record, TnValueWalk at) { read(record, &array, at); });
    if (made != nullptr) return std::make_unique<Record>(*made);
  }
  auto record = std::make_unique<Record>();
  read(*record, value, walk);
  return record;
}

// Appends the record to the list, which takes it; a list that cannot grow, memory having run out,
// refuses the conversion rather than lose the record.
template <class List, class Record>
void appendOrRefuse(List& list, std::unique_ptr<Record> record, TnValueWalk walk) {
  if (list.append(record.get())) {
    static_cast<void>(record.release());
  } else {
    walk.refuse(TnValueRefusal::kNoMemory);
  }
}

// The value's text (the host's conversion) for a record to keep, charged to the walk's
// conversion; empty once it has refused.
[[nodiscard]] TnString chargedText(const Value* value, TnValueWalk walk);
