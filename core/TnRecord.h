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
// char, bool bool, float float, TnString string, any TnPack a nested object. A record derived
// from another record names it as `Base`; the base's fields come first.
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
    forEachField(
        [this](const auto& field) { this->writeBinaryValue(field.tag, self().*(field.member)); });
  }

  void unpackBinary() override {
    if constexpr (!std::is_same_v<Base, TnPack>) Base::unpackBinary();
    forEachField([this](const auto& field) {
      if (!this->fieldConsumed()) this->readBinaryValue(field.tag, self().*(field.member));
    });
  }

  void packText() const override {
    if constexpr (!std::is_same_v<Base, TnPack>) Base::packText();
    forEachField(
        [this](const auto& field) { this->writeTextValue(field.name, self().*(field.member)); });
  }

  void unpackText() override {
    if constexpr (!std::is_same_v<Base, TnPack>) Base::unpackText();
    forEachField(
        [this](const auto& field) { this->readTextValue(field.name, self().*(field.member)); });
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
