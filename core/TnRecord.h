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

#include <tuple>
#include <type_traits>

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

  // A plain field's reader acts only on its own tag, so the tag is compared here first: each
  // header then costs one comparison per field rather than one reader call per field.
  void unpackBinary() override {
    if constexpr (!std::is_same_v<Base, TnPack>) Base::unpackBinary();
    forEachField([this](const auto& field) {
      if (this->fieldConsumed()) return;
      auto& member = self().*(field.member);
      if constexpr (TnCustomField<std::decay_t<decltype(member)>>) {
        member.readBinaryField(*this, field.tag);
      } else if (field.tag == this->currentTag()) {
        this->readBinaryValue(field.tag, member);
      }
    });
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
