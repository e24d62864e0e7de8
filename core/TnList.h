// A list that travels: TnBaseList plus the binary and text forms. Binary: the count as int
// field 1, then every element under tag 10 (a string, or a nested record). Text: one "item"
// field per element. Concrete lists derive from TnTypedList and give a type code and name.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "core/TnBaseList.h"
#include "core/TnBinaryReader.h"
#include "core/TnPack.h"
#include "core/TnTextReader.h"

template <class T>
class TnList : public TnBaseList<T>, public TnPack {
 public:
  static constexpr int kCountTag = 1;
  static constexpr int kItemTag = 10;
  // What one element read costs: the element and its slot, with the array's room to grow.
  static constexpr int64_t kElementMemory = sizeof(T) + 2 * sizeof(T*);

  void packBinary(TnBinaryWriter& out) const override {
    out.writeBinaryInt(kCountTag, this->count());
    for (int i = 0; i < this->count(); ++i) out.writeBinaryValue(kItemTag, *this->at(i));
  }

  // Called with the list's first field current. Every field after a positive count becomes
  // one element, whatever the count says; each needs at least a header of input, and the
  // elements together no more memory than the document may take.
  void unpackBinary(TnBinaryReader& in) override {
    int32_t expected = 0;
    in.readBinaryInt(kCountTag, expected);
    while (expected > 0 && in.nextBinaryField() && in.charge(kElementMemory)) {
      T* element = new T();
      in.readValue(kItemTag, *element);
      this->append(element);
      in.skipUnreadField();
    }
  }

  void packText(TnTextWriter& out) const override {
    for (int i = 0; i < this->count(); ++i) out.writeTextValue("item", *this->at(i));
  }

  // Repeated names read back as item, item1, item2, ...; the first absent name ends the list.
  // An element that the document's reader read ahead is taken as it was read.
  void unpackText(TnTextReader& in) override {
    constexpr std::string_view kItem = "item";
    const uint32_t item = in.nameId(kItem);
    for (uint32_t n = 0, name = item; in.has(name) && in.charge(kElementMemory);
         name = in.numberedId(kItem, item, ++n)) {
      T* element = readAhead(in, name);
      if (element == nullptr) {
        element = new T();
        in.readValue(name, *element);
      }
      this->append(element);
    }
  }

  TnPack* newTextItem() const override {
    if constexpr (std::is_base_of_v<TnPack, T>) {
      return new T();
    } else {
      return nullptr;
    }
  }
  int64_t textItemCharge() const override {
    return std::is_base_of_v<TnPack, T> ? kElementMemory : 0;
  }

 private:
  // What this list's newTextItem made, so a T.
  T* readAhead(TnTextReader& in, uint32_t name) {
    if constexpr (std::is_base_of_v<TnPack, T>) {
      return static_cast<T*>(in.takeReadItem(name, *this));
    } else {
      return nullptr;
    }
  }
};

// Gives a list class its type code and name from the derived class's constants.
template <class Derived, class T>
class TnTypedList : public TnList<T> {
 public:
  int typeCode() const override { return Derived::kTypeCode; }
  TnString& typeName(TnString& name) const override {
    name = Derived::kTypeName;
    return name;
  }
};
