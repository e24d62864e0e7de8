// A farm partition: a domain name with the region it lies in. Every request envelope carries
// one, and a domain query answers with one.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"

class TnDomain : public TnRecord<TnDomain> {
 public:
  static constexpr int kTypeCode = 62;
  static constexpr const char* kTypeName = "domain";
  // The numbered fields the record is packed with: name as 1, id as 2, region as 3, so numbers
  // follow this table and not the order of the members below.
  static constexpr auto fields() {
    return std::tuple{tnField(1, "name", &TnDomain::name_), tnField(2, "id", &TnDomain::id_),
                      tnField(3, "region", &TnDomain::region_)};
  }

  TnDomain() = default;
  explicit TnDomain(const TnString& name) : name_(name) {}
  TnDomain(const TnString& name, int32_t id) : name_(name), id_(id) {}
  TnDomain(const TnString& name, const TnString& region) : name_(name), region_(region) {}
  TnDomain(const TnString& name, const TnString& region, int32_t id)
      : name_(name), region_(region), id_(id) {}

  const TnString& name() const { return name_; }
  // Gives the name for editing in place, a change that does not pass through setName.
  TnString& name() { return name_; }
  TnDomain& setName(const TnString& name);
  TnDomain& setName(const char* bytes, int32_t count);
  const TnString& region() const { return region_; }
  TnString& region() { return region_; }
  TnDomain& setRegion(const TnString& region);
  TnDomain& setRegion(const char* bytes, int32_t count);
  int32_t id() const { return id_; }
  TnDomain& setId(int32_t id);

 private:
  TnString name_;
  TnString region_;
  // Stays -1 unless a constructor taking an id or setId gives one; the name-only and
  // name-and-region constructors leave it so.
  int32_t id_ = -1;
};
