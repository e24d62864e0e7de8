// Fills records for tests: every field of a record's table (its base's fields first) gets a value
// that differs from its default and from every other value the filler gave, chosen by the
// member's kind: ints, chars, bools, floats, enumerations and strings directly, nested records
// through their own tables, lists with elements and hash tables with an entry, each filled in
// turn. A member type it cannot fill by its kind (a custom field, a record without a table) gets
// a fill hook: a specialisation of TnFillHook with `static void fill(M&, TnRecordFiller&)`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "core/TnHash.h"
#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"

template <class M>
struct TnFillHook;

template <class M>
inline constexpr bool kTnNeedsFillHook = false;

// The fields the filler walks: a record's whole table, or for a list or hash table its
// elements, as one field.
template <class R>
constexpr std::size_t tnFilledFieldCount() {
  if constexpr (requires { R::allFields(); }) {
    return std::tuple_size_v<decltype(R::allFields())>;
  } else {
    return 1;
  }
}

template <class R, std::size_t I>
constexpr std::string_view tnFilledFieldName() {
  if constexpr (requires { R::allFields(); }) {
    return std::get<I>(R::allFields()).name;
  } else {
    return "elements";
  }
}

class TnRecordFiller {
 public:
  // A number not given before, for values of the filler's own.
  int next() { return ++counter_; }

  template <class R>
  void fillRecord(R& record) {
    fillFields(record, std::make_index_sequence<tnFilledFieldCount<R>()>{});
  }

  // One field of the record, by its place in the table (for a list or hash table, its elements).
  template <std::size_t I, class R>
  void fillField(R& record) {
    if constexpr (requires { R::allFields(); }) {
      static constexpr auto kFields = R::allFields();
      fillValue(record.*(std::get<I>(kFields).member));
    } else {
      fillValue(record);
    }
  }

  template <class M>
  void fillValue(M& value) {
    if constexpr (requires { TnFillHook<M>::fill(value, *this); }) {
      TnFillHook<M>::fill(value, *this);
    } else if constexpr (std::is_enum_v<M>) {
      value = static_cast<M>(nextNumberBut(static_cast<int32_t>(value)));
    } else if constexpr (std::is_same_v<M, int32_t>) {
      value = nextNumberBut(value);
    } else if constexpr (std::is_same_v<M, char>) {
      const char old = value;
      value = static_cast<char>('a' + next() % 26);
      if (value == old) value = static_cast<char>(value == 'z' ? 'a' : value + 1);
    } else if constexpr (std::is_same_v<M, bool>) {
      value = !value;
    } else if constexpr (std::is_same_v<M, float>) {
      // A half: exact in binary and in the text form's six decimals.
      value = value + static_cast<float>(next()) + 0.5f;
    } else if constexpr (std::is_base_of_v<TnString, M>) {
      fillString(value);
    } else if constexpr (requires { M::allFields(); }) {
      fillRecord(value);
    } else if constexpr (requires { fillElements(value); }) {
      fillElements(value);
    } else {
      static_assert(kTnNeedsFillHook<M>, "give this member type a TnFillHook");
    }
  }

  // Two elements, or one deep inside nested lists, so that filled records stay small; none
  // past kMaxListDepth, so that a record that nests itself (a job's child jobs) ends.
  template <class T>
  void fillElements(TnList<T>& list) {
    const int count = depth_ < 2 ? 2 : depth_ < kMaxListDepth ? 1 : 0;
    ++depth_;
    for (int i = 0; i < count; ++i) {
      T* element = new T();
      fillValue(*element);
      list.append(element);
    }
    --depth_;
  }

  // One entry: a key of the filler's own and a filled value.
  template <class T>
  void fillElements(TnHash<T>& table) {
    using Values = TnHashValues<T>;
    auto* key = new TnString();
    fillString(*key);
    auto value = Values::makeDefault();
    ++depth_;
    fillValue(Values::ref(value));
    --depth_;
    table.insert(value, key);
  }

 private:
  template <class R, std::size_t... I>
  void fillFields(R& record, std::index_sequence<I...>) {
    (fillField<I>(record), ...);
  }

  // A number of the filler's own that is not `old`.
  int32_t nextNumberBut(int32_t old) {
    int32_t number = 1000 + next();
    if (number == old) number = 1000 + next();
    return number;
  }

  // Keeps the string's secure flag, as reading a field does.
  void fillString(TnString& value) {
    TnString text("value_");
    text.appendInt(next());
    if (text == value) text += "x";
    value.assign(text.cStr(), text.length());
  }

  static constexpr int kMaxListDepth = 4;

  int counter_ = 0;
  int depth_ = 0;
};
