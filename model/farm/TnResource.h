// One countable resource of a host or of the farm (processors, memory, licences, tokens): its
// kind, name, total and the amount in use, and the list of them that a worker is sent. Jobs ask
// for resources through reservations; a resource says whether a reservation fits, and books and
// gives back what it asks for. Its key is the kind word, "." and the name: host.cpus.
//
// Texts: the short text is the key alone for kind unlimited, host.cpus=3/8 (used/total) for the
// kinds host to scopedlicense, and empty for any other kind. A resource may carry a value rule
// that computes its total; the spec text then writes the rule after "=" (host.cpus=watchdog 30).
// Neither binary nor text form carries the rule.
//
// Booking never leaves the used count below zero or past the largest count, and a booking with
// a maximum takes at most what is free, never a negative amount.
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"
#include "model/farm/TnSpecList.h"
#include "model/farm/TnValueRule.h"

class TnReservation;
class TnStringHash;

class TnResource : public TnRecord<TnResource> {
 public:
  static constexpr int kTypeCode = 10;
  static constexpr const char* kTypeName = "resource";
  static constexpr auto fields() {
    return std::tuple{
        tnField(1, "name", &TnResource::name_), tnField(2, "total", &TnResource::total_),
        tnField(3, "used", &TnResource::used_), tnField(4, "cls", &TnResource::kind_)};
  }

  TnResource() = default;
  TnResource(int32_t kind, const TnString& name, int32_t total, int32_t used);
  // A spec text read into a default resource.
  explicit TnResource(const TnString& spec);
  // Kind, name, total and used; the rule is not copied.
  TnResource(const TnResource& other);
  // Kind, name, total and used; this resource keeps its own rule.
  TnResource& operator=(const TnResource& other);
  ~TnResource() override;

  const TnString& name() const { return name_; }
  TnResource& setName(const TnString& name);
  int32_t total() const { return total_; }
  TnResource& setTotal(int32_t total);
  int32_t used() const { return used_; }
  TnResource& setUsed(int32_t used);
  int32_t kind() const { return kind_; }
  TnResource& setKind(int32_t kind);
  // Total minus used, within 32 bits.
  int32_t available() const;
  TnResource& clearUsage() { return setUsed(0); }

  // The kind word; "unknown" for a code outside the kinds.
  TnString kindName() const;
  // The kind of a word compared exactly; 0 for any other word.
  TnResource& setKindFromName(const TnString& word);
  TnString key() const;
  // Kind from the part before the first ".", name from the part after it.
  TnResource& setKeyFromText(const TnString& key);

  // Could the resource ever hold the reservation: the kinds agree and, unless the kind is
  // unlimited, the count is at most the total. Names are not compared.
  bool fits(const TnReservation& reservation) const;
  // Does it fit now: the count is at most what is free; a reservation that wants the resource
  // to itself (maximum -2) also needs nothing used.
  bool fitsNow(const TnReservation& reservation) const;
  // Books the reservation without a kind or fit test: maximum -1 or -2 takes what is free,
  // a positive maximum takes what is free up to it, any other takes the count. Always true.
  bool reserve(const TnReservation& reservation);
  // Gives back the reservation's count, whatever its maximum took; used stops at 0. Always true.
  bool release(const TnReservation& reservation);

  TnString text() const;
  TnString specText() const;
  // key=value: a value that begins with a rule's kind word attaches that rule; otherwise, for the
  // kinds host to scopedlicense, "total" or "used/total". A text without "=" sets the key alone.
  // What a text does not give stays as it was.
  void parseSpec(const TnString& text);

  const TnValueRule* rule() const { return rule_.get(); }
  // The resource owns the rule from now on; a rule it held before is deleted. Total and used
  // stay.
  TnResource& setRule(std::unique_ptr<TnValueRule> rule);
  // The rule evaluates the property values (which it may rewrite) and the integer of its value
  // becomes the total. False without a rule, or when the total stays.
  bool evaluateRule(TnStringHash& properties);

 private:
  TnString name_;
  int32_t total_ = 0;
  int32_t used_ = 0;
  int32_t kind_ = 0;
  std::unique_ptr<TnValueRule> rule_;
};

// Resources in order, as a worker is sent them. It owns them; a copy owns copies (without
// rules).
class TnResourceList : public TnSpecList<TnResourceList, TnResource> {
 public:
  static constexpr int kTypeCode = 11;
  static constexpr const char* kTypeName = "resource_list";
};
