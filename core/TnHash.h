// A table that travels: TnBaseHash plus the binary and text forms. Binary: the count as int
// field 1, then per entry with a value, in slot order, the key as string field 10 and the value
// as field 30 (a string, a nested record or an int). Text: a "key" and an "element" field per
// entry. Concrete tables derive from TnTypedHash and give a type code and name.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/TnBaseHash.h"
#include "core/TnBinaryReader.h"
#include "core/TnPack.h"
#include "core/TnTextReader.h"

template <class T>
class TnHash : public TnBaseHash<T>, public TnPack {
  using Values = TnHashValues<T>;
  using Value = typename TnBaseHash<T>::Value;

 public:
  static constexpr int kCountTag = 1;
  static constexpr int kKeyTag = 10;
  static constexpr int kValueTag = 30;
  // What one entry read costs: its key, its value and its slot, with the table's room to grow.
  static constexpr int64_t kEntryMemory = sizeof(TnString) + sizeof(T) + 96;

  void packBinary(TnBinaryWriter& out) const override {
    out.writeBinaryInt(kCountTag, this->count());
    forEachPair([&out](const TnString& key, const Value& value) {
      out.writeBinaryString(kKeyTag, key);
      out.writeBinaryValue(kValueTag, Values::ref(value));
    });
  }

  // Called with the table's first field current. After a positive count, fields are taken in
  // pairs by position, whatever the count says: a key, then its value. A key with no field
  // after it keeps a default value. The table is not emptied first. The entries together take no
  // more memory than the document may.
  void unpackBinary(TnBinaryReader& in) override {
    int32_t expected = 0;
    in.readBinaryInt(kCountTag, expected);
    while (expected > 0 && in.nextBinaryField() && in.charge(kEntryMemory)) {
      auto* key = new TnString();
      in.readBinaryString(kKeyTag, *key);
      in.skipUnreadField();
      in.nextBinaryField();
      Value value = Values::makeDefault();
      prepareReadValue(Values::ref(value));
      in.readValue(kValueTag, Values::ref(value));
      keep(value, key);
      in.skipUnreadField();
    }
  }

  void packText(TnTextWriter& out) const override {
    forEachPair([&out](const TnString& key, const Value& value) {
      out.writeTextString("key", key);
      out.writeTextValue("element", Values::ref(value));
    });
  }

  // Repeated names read back as key/element, key1/element1, ...; the first absent key name
  // ends the table, and an absent element leaves the value default.
  void unpackText(TnTextReader& in) override {
    constexpr std::string_view kKey = "key";
    constexpr std::string_view kElement = "element";
    const uint32_t keyBase = in.nameId(kKey);
    const uint32_t valueBase = in.nameId(kElement);
    for (uint32_t n = 0, keyName = keyBase; in.has(keyName) && in.charge(kEntryMemory);
         keyName = in.numberedId(kKey, keyBase, ++n)) {
      auto* key = new TnString();
      in.readTextString(keyName, *key);
      Value value = Values::makeDefault();
      prepareReadValue(Values::ref(value));
      in.readValue(in.numberedId(kElement, valueBase, n), Values::ref(value));
      keep(value, key);
    }
  }

 protected:
  // Called on each value before a document's bytes go into it; a table of secrets makes it
  // secure here, so that each value costs its own work and is wiped from the start.
  virtual void prepareReadValue(T&) const {}

 private:
  // Live entries whose value is present, in slot order.
  template <class F>
  void forEachPair(F&& visit) const {
    this->forEachLive([&visit](const TnString* key, const Value& value) {
      if (Values::present(value)) visit(*key, value);
    });
  }

  void keep(Value value, TnString* key) {
    if (this->insert(value, key)) return;
    Values::destroy(value);
    delete key;
  }
};

// Gives a table class its type code and name from the derived class's constants.
template <class Derived, class T>
class TnTypedHash : public TnHash<T> {
 public:
  int typeCode() const override { return Derived::kTypeCode; }
  TnString& typeName(TnString& name) const override {
    name = Derived::kTypeName;
    return name;
  }
};
