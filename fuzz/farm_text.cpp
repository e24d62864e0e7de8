// The short texts of the farm records, each read by its parser: the first byte chooses the
// parser, the rest is the text (for the table and the host, two texts separated by a NUL byte:
// the resources and the reservations). What a parser makes of any text is written back and read
// again where the form promises to read back the same, and booking keeps its bounds.
#include <algorithm>
#include <cstring>
#include <memory>

#include "core/TnStringHash.h"
#include "fuzz/FuzzSupport.h"
#include "model/farm/TnHost.h"
#include "model/farm/TnProperty.h"
#include "model/farm/TnResource.h"
#include "model/farm/TnResourceHash.h"
#include "model/farm/TnValueRule.h"
#include "model/farm/TnVariableId.h"
#include "model/farm/TnWeekcalendarRule.h"
#include "model/job/TnJob.h"
#include "model/job/TnReservation.h"

namespace {

bool isCountedKind(int32_t kind) {
  return kind >= TN_RESOURCE_HOST && kind <= TN_RESOURCE_SCOPEDLICENSE;
}

void resourceText(const TnString& text) {
  const TnResource resource(text);
  const TnString written = resource.text();
  resource.specText();
  // Counts read from a text are written as read, so a resource without a rule reads back.
  if (resource.rule() == nullptr && isCountedKind(resource.kind()) && resource.used() >= 0 &&
      resource.total() >= 0) {
    FUZZ_CHECK(TnResource(written).text() == written);
  }
  TnResourceList list;
  list.parse(text);
  list.text();
  list.longText();
}

bool holdsAny(const TnString& text, const char* bytes) {
  for (const char* b = bytes; *b != '\0'; ++b) {
    if (text.containsChar(*b)) return true;
  }
  return false;
}

void propertyText(const TnString& text) {
  TnProperty property(text);
  property.specText();
  const TnString& value = property.value();
  // A plain value of a host or global property reads back from its short text.
  const bool plain =
      (property.scope() == TN_RESOURCE_HOST || property.scope() == TN_RESOURCE_GLOBAL) &&
      property.rule() == nullptr && !holdsAny(value, "'\"\\(),{}") &&
      std::strlen(value.cStr()) == static_cast<size_t>(value.length()) &&
      makeValueRule(value) == nullptr;
  if (plain) FUZZ_CHECK(TnProperty(property.text()).value() == value);
  TnStringHash properties;
  properties.insertCopy(new TnString(text), TnString("ScreenSaver"));
  property.evaluateRule(properties);
  TnPropertyList list;
  list.parse(text);
  list.longText();
}

void ruleText(const TnString& text) {
  std::unique_ptr<TnValueRule> rule = makeValueRule(text);
  if (rule == nullptr) return;
  const std::unique_ptr<TnValueRule> again = makeValueRule(rule->formText());
  FUZZ_CHECK(again != nullptr && again->kindName() == rule->kindName());
  TnStringHash properties;
  properties.insertCopy(new TnString("0"), TnString("ScreenSaver"));
  properties.insertCopy(new TnString("1"), TnString("loadmonitor"));
  properties.insertCopy(new TnString(text), TnString("last_activity"));
  rule->evaluate(properties);
  rule->evaluate(properties);
  if (auto* calendar = dynamic_cast<TnWeekcalendarRule*>(rule.get())) {
    // Cells without quotes or backslashes read back from the argument.
    const TnString argument = calendar->argumentText();
    if (!holdsAny(argument, "\\")) {
      bool plainCells = true;
      for (int cell = 0; cell < TnWeekcalendarRule::kCells; ++cell) {
        const TnString& value = calendar->cell(cell / 24, cell % 24);
        if (holdsAny(value, "'\"") || std::strlen(value.cStr()) != size_t(value.length())) {
          plainCells = false;
        }
      }
      TnWeekcalendarRule back;
      back.configure(argument);
      if (plainCells) FUZZ_CHECK(back.argumentText() == argument);
    }
    calendar->dumpText();
  }
}

// The text before the first NUL byte and the text after it.
void splitAtNul(const TnString& text, TnString& first, TnString& second) {
  const auto length = static_cast<int32_t>(std::strlen(text.cStr()));
  first = TnString(text.cStr(), length);
  if (length < text.length()) {
    second = TnString(text.cStr() + length + 1, text.length() - length - 1);
  }
}

// Giving back never leaves a count below zero: a count is at least 0, or at least what it was
// when it came below zero in the text.
void checkNothingUsedBelowZero(const TnResourceHash& table, const TnResourceHash& before) {
  TnBaseList<TnResource> all;
  table.collect(all);
  for (int i = 0; i < all.count(); ++i) {
    const TnResource* resource = all.at(i);
    const TnResource* was = before.find(resource->key());
    FUZZ_CHECK(resource->used() >= std::min(0, was != nullptr ? was->used() : 0));
  }
  all.releaseAll();
}

void tableText(const TnString& text) {
  TnString resources;
  TnString reservations;
  splitAtNul(text, resources, reservations);
  TnResourceHash table;
  table.parseSpec(resources);
  table.canSatisfyNow(reservations);
  table.canEverSatisfy(reservations);
  TnResourceHash before(table);
  table.reserveAll(reservations);
  TnBaseList<TnResource> booked;
  table.collect(booked);
  // Booking never lowers a count.
  for (int i = 0; i < booked.count(); ++i) {
    const TnResource* resource = booked.at(i);
    FUZZ_CHECK(resource->used() >= before.find(resource->key())->used());
  }
  booked.releaseAll();
  table.releaseAll(reservations);
  checkNothingUsedBelowZero(table, before);
  table.specText();
  table.fullSpecText();
}

void hostText(const TnString& text) {
  TnString resources;
  TnString reservations;
  splitAtNul(text, resources, reservations);
  TnHost host;
  host.setResources(resources);
  TnJob job;
  job.setReservations(reservations);
  host.reserveReservations(job);
  host.releaseReservations(job);
  TnResourceHash before;
  before.parseSpec(resources);
  TnResourceHash after;
  after.parseSpec(host.resources());
  checkNothingUsedBelowZero(after, before);
}

void variableIdText(const TnString& text) {
  TnVariableId id(text);
  id.shortText();
  id.setFromFullText(text);
  // A full text of a pid of 0 or more reads back to the same id.
  if (id.pid() >= 0) {
    TnVariableId back;
    back.setFromFullText(id.fullText());
    FUZZ_CHECK(back.fullText() == id.fullText());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const TnString text = fuzzString(data + 1, size - 1);
  switch (data[0] % 6) {
    case 0:
      resourceText(text);
      break;
    case 1:
      propertyText(text);
      break;
    case 2:
      ruleText(text);
      break;
    case 3:
      tableText(text);
      break;
    case 4:
      hostText(text);
      break;
    default:
      variableIdText(text);
      break;
  }
  return 0;
}
