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
    static constexpr auto kReaders = readersByTag();
    const int tag = this->currentTag();
    auto at = std::lower_bound(kReaders.begin(), kReaders.end(), tag,
                               [](const BinaryReader& reader, int t) { return reader.tag < t; });
    for (; at != kReaders.end() && at->tag == tag && !this->fieldConsumed(); ++at) {
      at->read(self());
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
  struct BinaryReader {
    int tag;
    void (*read)(Derived&);
  };

  template <std::size_t I>
  static void readField(Derived& record) {
    static constexpr auto kFields = Derived::fields();
    const auto& field = std::get<I>(kFields);
    auto& member = record.*(field.member);
    if constexpr (TnCustomField<std::decay_t<decltype(member)>>) {
      member.readBinaryField(record, field.tag);
    } else {
      record.readBinaryValue(field.tag, member);
    }
  }

  // One reader per field, ordered by tag; fields sharing a tag keep their table order.
  static constexpr auto readersByTag() {
    constexpr auto kFields = Derived::fields();
    constexpr std::size_t kCount = std::tuple_size_v<decltype(kFields)>;
    auto readers = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<BinaryReader, kCount>{
          BinaryReader{std::get<I>(kFields).tag, &readField<I>}...};
    }
    (std::make_index_sequence<kCount>{});
    // Insertion sort: stable, and usable at compile time.
    for (std::size_t i = 1; i < kCount; ++i) {
      for (std::size_t j = i; j > 0 && readers[j - 1].tag > readers[j].tag; --j) {
        std::swap(readers[j - 1], readers[j]);
      }
    }
    return readers;
  }

  template <class F>
  static void forEachField(F&& visit) {
    static constexpr auto kFields = Derived::fields();
    std::apply([&visit](const auto&... field) { (visit(field), ...); }, kFields);
  }

  Derived& self() { return static_cast<Derived&>(*this); }
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};
