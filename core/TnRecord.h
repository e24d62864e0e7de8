// The record template: a record declares its fields once, in one table of (binary tag, text
// name, member), and this template walks that table for both forms in both directions. A
// record writes by hand only what is its own, by overriding an operation and calling this one.
//
//   class TnSample : public TnRecord<TnSample> {
//    public:
//     static constexpr int kTypeCode = 999;
//     static constexpr const char* kTypeName = "sample";
//     static constexpr auto fields() {
//       return std::tuple{tnField(2, "name", &TnSample::name_), tnField(1, "count",
//       &TnSample::count_)};
//     }
//    ...
//   };
//
// The kind of each field follows from its member's type: int32_t (and enumerations) int, char
// char, bool bool, float float, TnString string, any TnPack a nested object. A member type of
// the record's own that reads and writes itself (TnCustomField) takes its place in the order
// like any other field. A record derived from another names it as `Base`; the base's fields
// come first.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/TnPack.h"

template <class R, class M>
struct TnField {
  int tag;
  const char* name;
  M R::*member;
};

template <class R, class M>
constexpr TnField<R, M> tnField(int tag, const char* name, M R::*member) {
  return {tag, name, member};
}

// A member that writes and reads its own field, given the record's pack state.
template <class M>
concept TnCustomField = requires(M& m, const M& cm, TnPack& p, const TnPack& cp) {
  cm.writeBinaryField(cp, 0);
  m.readBinaryField(p, 0);
  cm.writeTextField(cp, "");
  m.readTextField(p, "");
};

// The binary readers of a record's fields, ordered by tag (fields sharing a tag keep their table
// order), with an index by tag: the readers of tag t are those from firstOfTag[t] up to
// firstOfTag[t + 1]. Every field's reader acts only on its own tag, so a header is offered to
// those alone.
template <class Record>
struct TnBinaryReaders {
  struct Reader {
    int tag;
    void (*read)(Record&);
  };

  static constexpr auto kFields = Record::fields();
  static constexpr std::size_t kCount = std::tuple_size_v<decltype(kFields)>;

  static constexpr int largestTag() {
    int largest = -1;
    std::apply(
        [&largest](const auto&... field) { ((largest = std::max(largest, field.tag)), ...); },
        kFields);
    return largest;
  }

  static constexpr int kMaxTag = largestTag();
  // Tags index a table, so they stay small; the system's records use a few hundred at most.
  static_assert(kMaxTag < 4096, "field tags of a record stay below 4096");

  template <std::size_t I>
  static void readField(Record& record) {
    const auto& field = std::get<I>(kFields);
    auto& member = record.*(field.member);
    if constexpr (TnCustomField<std::decay_t<decltype(member)>>) {
      member.readBinaryField(record, field.tag);
    } else {
      record.readBinaryValue(field.tag, member);
    }
  }

  template <std::size_t... I>
  static constexpr std::array<Reader, kCount> readersInTableOrder(std::index_sequence<I...>) {
    return {Reader{std::get<I>(kFields).tag, &readField<I>}...};
  }

  struct Index {
    std::array<Reader, kCount> readers;
    std::array<uint16_t, kMaxTag + 2> firstOfTag;
  };

  static constexpr Index build() {
    Index index{readersInTableOrder(std::make_index_sequence<kCount>{}), {}};
    // Insertion sort: stable, and usable at compile time.
    auto& readers = index.readers;
    for (std::size_t i = 1; i < kCount; ++i) {
      for (std::size_t j = i; j > 0 && readers[j - 1].tag > readers[j].tag; --j) {
        std::swap(readers[j - 1], readers[j]);
      }
    }
    std::size_t next = 0;
    for (int tag = 0; tag <= kMaxTag + 1; ++tag) {
      while (next < kCount && readers[next].tag < tag) ++next;
      index.firstOfTag[static_cast<std::size_t>(tag)] = static_cast<uint16_t>(next);
    }
    return index;
  }

  static constexpr Index kIndex = build();
};

template <class Derived, class Base = TnPack>
class TnRecord : public Base {
 public:
  using Base::Base;

  int typeCode() const override { return Derived::kTypeCode; }
  TnString& typeName(TnString& name) const override {
    name = Derived::kTypeName;
    return name;
  }

  void copyFrom(const Derived& other) { self() = other; }

  void packBinary() const override {
    if constexpr (!std::is_same_v<Base, TnPack>) Base::packBinary();
    forEachField([this](const auto& field) {
      const auto& member = self().*(field.member);
      if constexpr (TnCustomField<std::decay_t<decltype(member)>>) {
        member.writeBinaryField(*this, field.tag);
      } else {
        this->writeBinaryValue(field.tag, member);
      }
    });
  }

  // Every field's reader acts only on its own tag, so a header goes straight to the fields of
  // its tag (in table order, until one of them takes it): a record of many fields does not try
  // each of them for each header.
  void unpackBinary() override {
    if constexpr (!std::is_same_v<Base, TnPack>) Base::unpackBinary();
    using Readers = TnBinaryReaders<Derived>;
    const int tag = this->currentTag();
    if (tag < 0 || tag > Readers::kMaxTag) return;
    const auto& index = Readers::kIndex;
    for (int i = index.firstOfTag[tag]; i < index.firstOfTag[tag + 1] && !this->fieldConsumed();
         ++i) {
      index.readers[i].read(self());
    }
  }

  void packText() const override {
    if constexpr (!std::is_same_v<Base, TnPack>) Base::packText();
    forEachField([this](const auto& field) {
      const auto& member = self().*(field.member);
      if constexpr (TnCustomField<std::decay_t<decltype(member)>>) {
        member.writeTextField(*this, field.name);
      } else {
        this->writeTextValue(field.name, member);
      }
    });
  }

  void unpackText() override {
    if constexpr (!std::is_same_v<Base, TnPack>) Base::unpackText();
    forEachField([this](const auto& field) {
      auto& member = self().*(field.member);
      if constexpr (TnCustomField<std::decay_t<decltype(member)>>) {
        member.readTextField(*this, field.name);
      } else {
        this->readTextValue(field.name, member);
      }
    });
  }

 private:
  template <class F>
  static void forEachField(F&& visit) {
    static constexpr auto kFields = Derived::fields();
    std::apply([&visit](const auto&... field) { (visit(field), ...); }, kFields);
  }

  Derived& self() { return static_cast<Derived&>(*this); }
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};
