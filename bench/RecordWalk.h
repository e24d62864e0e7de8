// The peers' side of the farm-job benchmark, written once for every record by walking its field
// table: a record as a RapidJSON object (one member per field, nested records as objects, lists
// as arrays, string tables as objects), and a record copied into the Protocol Buffers message of
// the same fields (found by name), which the peer then encodes and decodes. Benchmarks only.
#pragma once

#include <google/protobuf/message.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <type_traits>

#include "core/TnBaseHash.h"
#include "core/TnList.h"
#include "core/TnRecord.h"
#include "core/TnString.h"
#include "core/TnStringList.h"

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

template <class M>
inline constexpr bool kIsStringTable = std::is_base_of_v<TnBaseHash<TnString>, M>;

// A list's element type, for the lists of records and of strings.
template <class T>
T tnListElement(const TnList<T>&);

template <class M>
void writeJsonValue(JsonWriter& w, const M& value);

template <class R>
void writeJsonRecord(JsonWriter& w, const R& record) {
  w.StartObject();
  std::apply(
      [&](const auto&... field) {
        ((w.Key(field.name), writeJsonValue(w, record.*(field.member))), ...);
      },
      R::allFields());
  w.EndObject();
}

template <class M>
void writeJsonValue(JsonWriter& w, const M& value) {
  if constexpr (std::is_same_v<M, int32_t>) {
    w.Int(value);
  } else if constexpr (std::is_base_of_v<TnString, M>) {
    w.String(value.cStr(), static_cast<rapidjson::SizeType>(value.length()));
  } else if constexpr (kIsStringTable<M>) {
    TnStringList keys;
    value.borrowKeys(keys);
    w.StartObject();
    for (int i = 0; i < keys.count(); ++i) {
      const TnString& key = *keys.at(i);
      w.Key(key.cStr(), static_cast<rapidjson::SizeType>(key.length()));
      writeJsonValue(w, *value.find(key.cStr()));
    }
    w.EndObject();
    keys.releaseAll();
  } else if constexpr (requires { value.allFields(); }) {
    writeJsonRecord(w, value);
  } else {
    w.StartArray();
    for (int i = 0; i < value.count(); ++i) writeJsonValue(w, *value.at(i));
    w.EndArray();
  }
}

// Copies by field name; a field the message does not have is a fault of the schema.
template <class R>
void copyRecordToMessage(const R& record, google::protobuf::Message& out);

inline const google::protobuf::FieldDescriptor& messageField(const google::protobuf::Message& m,
                                                             const char* name) {
  const google::protobuf::FieldDescriptor* field = m.GetDescriptor()->FindFieldByName(name);
  if (field == nullptr) {
    std::fprintf(stderr, "the schema of %s has no field %s\n", m.GetTypeName().c_str(), name);
    std::abort();
  }
  return *field;
}

inline std::string plainText(const TnString& text) {
  return {text.cStr(), static_cast<size_t>(text.length())};
}

template <class M>
void copyValueToMessage(const M& value, google::protobuf::Message& out,
                        const google::protobuf::FieldDescriptor& field) {
  const google::protobuf::Reflection& r = *out.GetReflection();
  if constexpr (std::is_same_v<M, int32_t>) {
    r.SetInt32(&out, &field, value);
  } else if constexpr (std::is_base_of_v<TnString, M>) {
    r.SetString(&out, &field, plainText(value));
  } else if constexpr (kIsStringTable<M>) {
    TnStringList keys;
    value.borrowKeys(keys);
    for (int i = 0; i < keys.count(); ++i) {
      google::protobuf::Message& entry = *r.AddMessage(&out, &field);
      entry.GetReflection()->SetString(&entry, &messageField(entry, "key"), plainText(*keys.at(i)));
      entry.GetReflection()->SetString(&entry, &messageField(entry, "value"),
                                       plainText(*value.find(keys.at(i)->cStr())));
    }
    keys.releaseAll();
  } else if constexpr (requires { value.allFields(); }) {
    copyRecordToMessage(value, *r.MutableMessage(&out, &field));
  } else if constexpr (std::is_same_v<decltype(tnListElement(value)), TnString>) {
    for (int i = 0; i < value.count(); ++i) r.AddString(&out, &field, plainText(*value.at(i)));
  } else {
    for (int i = 0; i < value.count(); ++i) {
      copyRecordToMessage(*value.at(i), *r.AddMessage(&out, &field));
    }
  }
}

template <class R>
void copyRecordToMessage(const R& record, google::protobuf::Message& out) {
  std::apply(
      [&](const auto&... field) {
        (copyValueToMessage(record.*(field.member), out, messageField(out, field.name)), ...);
      },
      R::allFields());
}
