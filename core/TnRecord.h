// The record template: a record declares its fields once, in one table of (binary tag, text
// name, member), and this template walks that table for both forms in both directions. A
// record writes by hand only what is its own, by overriding an operation and calling this one.
//
//   class TnSample : public TnRecord<TnSample> {
//    public:
//     static constexpr int kTypeCode = 999;
//     static constexpr const char* kTypeName = "sample";
//     static constexpr auto fields() {
//       return std::tuple{tnField(2, "name", &TnSample::name_),
//                         tnField(1, "count", &TnSample::count_)};
//     }
//    ...
//   };
//
// The kind of each field follows from its member's type: int32_t (and enumerations) int, char
// char, bool bool, float float, TnString string, any TnPack a nested object. A member type of
// the record's own that writes and reads itself (TnCustomField) takes its place in the order
// like any other field. Within one table a tag repeats only with another kind, and a text name
// never repeats; the build fails otherwise. The one exception: nested records under one tag that
// are told apart by their type codes (tnFieldByTypeCode).
//
// A record whose interface needs the name `fields` for something of its own (a filter's
// accepted values) names its table `fieldTable()` instead.
//
// A record derived from another names it as `Base`: the base's fields are written first, and
// the derived record's readers get the first pick of each field, so that a field of the
// derived record may take over a tag of its base by type code.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/TnBinaryReader.h"
#include "core/TnPack.h"
#include "core/TnTextElement.h"
#include "core/TnTextReader.h"

// A record's own field table: `fieldTable()` where the record has one, else `fields()`.
template <class R>
constexpr auto tnOwnFields() {
  if constexpr (requires { R::fieldTable(); }) {
    return R::fieldTable();
  } else {
    return R::fields();
  }
}

// One entry of a field table.
template <class R, class M>
struct TnFieldEntry {
  int tag;
  const char* name;
  M R::*member;
  // Taken only from object fields whose nested type code is the member's own.
  bool byTypeCode = false;
  // The name's length, counted once when the table is made rather than for every field written.
  std::size_t nameLength = std::char_traits<char>::length(name);

  constexpr std::string_view textName() const { return {name, nameLength}; }
};

template <class R, class M>
constexpr TnFieldEntry<R, M> tnField(int tag, const char* name, M R::*member) {
  return {tag, name, member, false};
}

// A nested record that shares its tag with other nested records of other types: its reader
// looks at the type code of each field of the tag and leaves the fields of other codes to the
// other readers (a field no reader takes is skipped).
template <class R, class M>
requires std::is_base_of_v<TnPack, M>
constexpr TnFieldEntry<R, M> tnFieldByTypeCode(int tag, const char* name, M R::*member) {
  return {tag, name, member, true};
}

// A member that writes and reads its own field, given the writers and the record it belongs to,
// whose reading calls (TnPack) reach the reader of the document; kKind is the kind of field it
// writes.
template <class M>
concept TnCustomField = requires(M& m, const M& cm, TnPack& p, TnBinaryWriter& binary,
                                 TnTextWriter& text) {
  { M::kKind } -> std::convertible_to<int>;
  cm.writeBinaryField(binary, 0);
  m.readBinaryField(p, 0);
  cm.writeTextField(text, "");
  m.readTextField(p, "");
};

template <class M>
inline constexpr bool kTnUnsupportedMember = false;

// The kind of field a member of this type makes.
template <class M>
constexpr int tnFieldKind() {
  if constexpr (TnCustomField<M>) {
    return M::kKind;
  } else if constexpr (std::is_enum_v<M> || std::is_same_v<M, int32_t>) {
    return kKindInt;
  } else if constexpr (std::is_same_v<M, char>) {
    return kKindChar;
  } else if constexpr (std::is_same_v<M, bool>) {
    return kKindBool;
  } else if constexpr (std::is_same_v<M, float>) {
    return kKindFloat;
  } else if constexpr (std::is_base_of_v<TnString, M>) {
    return kKindString;
  } else if constexpr (std::is_base_of_v<TnPack, M>) {
    return kKindObject;
  } else {
    static_assert(kTnUnsupportedMember<M>, "a field's member has no kind of the forms");
    return 0;
  }
}

// What the checks of a table see of one entry.
struct TnFieldShape {
  int tag;
  int kind;
  std::string_view name;
  bool byTypeCode;
  int typeCode;
};

template <class R, class M>
constexpr TnFieldShape tnFieldShape(const TnFieldEntry<R, M>& field) {
  int typeCode = 0;
  if constexpr (requires { M::kTypeCode; }) typeCode = M::kTypeCode;
  return {field.tag, tnFieldKind<M>(), field.name, field.byTypeCode, typeCode};
}

template <std::size_t N>
constexpr bool tnTagsRepeatOnlyByKindOrCode(const std::array<TnFieldShape, N>& shapes) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      const TnFieldShape& a = shapes[i];
      const TnFieldShape& b = shapes[j];
      const bool toldApart = a.byTypeCode && b.byTypeCode && a.typeCode != b.typeCode;
      if (a.tag == b.tag && a.kind == b.kind && !toldApart) return false;
    }
  }
  return true;
}

template <std::size_t N>
constexpr bool tnNamesDistinct(const std::array<TnFieldShape, N>& shapes) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (shapes[i].name == shapes[j].name) return false;
    }
  }
  return true;
}

// A record's own field table with the checks the compiler can make, and its binary readers
// ordered by tag (fields sharing a tag keep their table order), with an index by tag: the
// readers of tag t are those from firstOfTag[t] up to firstOfTag[t + 1]. Every field's reader
// acts only on its own tag, so a header is offered to those alone.
template <class Record>
struct TnFieldTable {
  struct Reader {
    int tag;
    void (*read)(Record&, TnBinaryReader&);
  };

  static constexpr auto kFields = tnOwnFields<Record>();
  static constexpr std::size_t kCount = std::tuple_size_v<decltype(kFields)>;
  static constexpr std::array<TnFieldShape, kCount> kShapes = std::apply(
      [](const auto&... field) { return std::array<TnFieldShape, kCount>{tnFieldShape(field)...}; },
      kFields);

  static_assert(Record::kTypeCode > 0, "type codes are positive");
  static_assert(tnTagsRepeatOnlyByKindOrCode(kShapes),
                "a field table repeats a tag with the same kind");
  static_assert(tnNamesDistinct(kShapes), "a field table repeats a text name");

  static constexpr int largestTag() {
    int largest = -1;
    for (const TnFieldShape& shape : kShapes) largest = std::max(largest, shape.tag);
    return largest;
  }

  static constexpr int kMaxTag = largestTag();
  // Tags index a table, so they stay small; the system's records use a few hundred at most.
  static_assert(kMaxTag < 4096, "field tags of a record stay below 4096");
  static_assert(std::all_of(kShapes.begin(), kShapes.end(),
                            [](const TnFieldShape& shape) { return shape.tag >= 0; }),
                "field tags are not negative");

  template <std::size_t I>
  static void readField(Record& record, TnBinaryReader& in) {
    constexpr const auto& field = std::get<I>(kFields);
    auto& member = record.*(field.member);
    if constexpr (TnCustomField<std::decay_t<decltype(member)>>) {
      member.readBinaryField(record, field.tag);
    } else if constexpr (field.byTypeCode) {
      int32_t typeCode;
      if (in.peekObjectCode(field.tag, typeCode) && typeCode == member.typeCode()) {
        in.readObject(field.tag, member);
      }
    } else {
      in.readValue(field.tag, member);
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

  // The text names in table order, which a document resolves to its ids of them once.
  static constexpr std::array<std::string_view, kCount> kNames = std::apply(
      [](const auto&... field) {
        return std::array<std::string_view, kCount>{field.textName()...};
      },
      kFields);
  static constexpr TnTextNames kTextNames{kNames.data(), kCount};

  // Visits every field with its place in the table.
  template <class F>
  static void forEachIndexed(F&& visit) {
    forEachIndexed(visit, std::make_index_sequence<kCount>{});
  }
  template <class F, std::size_t... I>
  static void forEachIndexed(F& visit, std::index_sequence<I...>) {
    (visit(std::get<I>(kFields), I), ...);
  }

  template <class F>
  static void forEach(F&& visit) {
    std::apply([&visit](const auto&... field) { (visit(field), ...); }, kFields);
  }
};

template <class Derived, class Base = TnPack>
class TnRecord : public Base {
 public:
  using Base::Base;

  // The fields of the base records, then the record's own.
  static constexpr auto allFields() {
    if constexpr (requires { Base::allFields(); }) {
      return std::tuple_cat(Base::allFields(), tnOwnFields<Derived>());
    } else {
      return tnOwnFields<Derived>();
    }
  }

  int typeCode() const override { return Derived::kTypeCode; }
  TnString& typeName(TnString& name) const override {
    name = Derived::kTypeName;
    return name;
  }

  void copyFrom(const Derived& other) { self() = other; }

  void packBinary(TnBinaryWriter& out) const override {
    if constexpr (!std::is_same_v<Base, TnPack>) Base::packBinary(out);
    Table::forEach([this, &out](const auto& field) {
      const auto& member = self().*(field.member);
      if constexpr (TnCustomField<std::decay_t<decltype(member)>>) {
        member.writeBinaryField(out, field.tag);
      } else {
        out.writeBinaryValue(field.tag, member);
      }
    });
  }

  // Every field's reader acts only on its own tag, so a header goes straight to the fields of
  // its tag (in table order, until one of them takes it): a record of many fields does not try
  // each of them for each header. What this record leaves goes to its base.
  void unpackBinary(TnBinaryReader& in) override {
    const int tag = in.tag();
    if (tag >= 0 && tag <= Table::kMaxTag) {
      const auto& index = Table::kIndex;
      for (int i = index.firstOfTag[tag]; i < index.firstOfTag[tag + 1] && !in.consumed(); ++i) {
        index.readers[i].read(self(), in);
      }
    }
    if constexpr (!std::is_same_v<Base, TnPack>) {
      if (!in.consumed()) Base::unpackBinary(in);
    }
  }

  void packText(TnTextWriter& out) const override {
    if constexpr (!std::is_same_v<Base, TnPack>) Base::packText(out);
    Table::forEach([this, &out](const auto& field) {
      const auto& member = self().*(field.member);
      if constexpr (TnCustomField<std::decay_t<decltype(member)>>) {
        member.writeTextField(out, field.name);
      } else {
        out.writeTextValue(field.textName(), member);
      }
    });
  }

  // Every field is asked for by the document's id of its name, which the record type learns
  // once per document.
  void unpackText(TnTextReader& in) override {
    if constexpr (!std::is_same_v<Base, TnPack>) Base::unpackText(in);
    const uint32_t* ids = in.resolve(Table::kTextNames);
    Table::forEachIndexed([this, &in, ids](const auto& field, std::size_t i) {
      auto& member = self().*(field.member);
      if constexpr (TnCustomField<std::decay_t<decltype(member)>>) {
        member.readTextField(*this, field.name);
      } else {
        in.readValue(ids[i], member);
      }
    });
  }

 private:
  using Table = TnFieldTable<Derived>;

  Derived& self() { return static_cast<Derived&>(*this); }
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};
