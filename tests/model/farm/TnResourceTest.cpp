// Resources: their texts and parser, fit tests and booking, the resource table and list.
#include "model/farm/TnResource.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "model/farm/TnResourceHash.h"
#include "model/job/TnReservation.h"
#include "support/TnFormTesting.h"

namespace {

// Every reservation here is for "cpus". The maximum picks how much booking takes: 0 books the
// count, a positive maximum takes what is free up to that maximum, -1 takes the whole resource, -2
// takes it only when nothing is used, and a value below -2 books the count.
TnReservation reservation(int32_t kind, int32_t count, int32_t maximum) {
  TnReservation made(kind, TnString("cpus"), count);
  made.setMaximum(maximum);
  return made;
}

// The constructor takes the kind, the name, the total and then the used count, as the parse below
// shows.
TEST(TnResource, SpecTextsParse) {
  struct Case {
    const char* text;
    int32_t kind;
    const char* name;
    int32_t used;
    int32_t total;
  } cases[] = {
      {"host.cpus=8", TN_RESOURCE_HOST, "cpus", 0, 8},
      {"host.cpus=3/8", TN_RESOURCE_HOST, "cpus", 3, 8},
      // Blanks inside the key are dropped.
      {" h ost . cpus =  3 / 8 ", TN_RESOURCE_HOST, "cpus", 3, 8},
      {"scopedlicense.scene=2/10", TN_RESOURCE_SCOPEDLICENSE, "scene", 2, 10},
      {"global.lic=99999999999", TN_RESOURCE_GLOBAL, "lic", 0, INT_MAX},
      // Two tokens, a value that is not the right shape, or none: what was there stays.
      {"host.cpus=3 8", TN_RESOURCE_HOST, "cpus", 5, 9},
      {"host.cpus=-5", TN_RESOURCE_HOST, "cpus", 5, 9},
      {"host.cpus=", TN_RESOURCE_HOST, "cpus", 5, 9},
      {"host.cpus", TN_RESOURCE_HOST, "cpus", 5, 9},
      // Only the kinds that count read a value.
      {"unlimited.x=5", TN_RESOURCE_UNLIMITED, "x", 5, 9},
      {"foo.bar=3", 0, "bar", 5, 9},
      {"nodot=3", 0, "", 5, 9},
  };
  for (const auto& c : cases) {
    // Each case starts from used 5 of total 9, so an expected 5/9 marks the cases that keep the
    // counts.
    TnResource resource(0, TnString("old"), 9, 5);
    resource.parseSpec(TnString(c.text));
    EXPECT_EQ(resource.kind(), c.kind) << c.text;
    EXPECT_EQ(str(resource.name()), c.name) << c.text;
    EXPECT_EQ(resource.used(), c.used) << c.text;
    EXPECT_EQ(resource.total(), c.total) << c.text;
    EXPECT_EQ(resource.rule(), nullptr) << c.text;
  }
}

TEST(TnResource, TextsByKind) {
  // text() writes the used count over the total, so (8, 3) gives "3/8".
  EXPECT_EQ(str(TnResource(TN_RESOURCE_HOST, "cpus", 8, 3).text()), "host.cpus=3/8");
  EXPECT_EQ(str(TnResource(TN_RESOURCE_LICENSE, "comp", 4, 0).specText()), "license.comp=0/4");
  const TnResource unlimited(TnString("unlimited.x=5"));
  // An unlimited resource writes its key alone, and that key parses back to the same kind and
  // name.
  EXPECT_EQ(str(unlimited.text()), "unlimited.x");
  const TnResource back(unlimited.text());
  EXPECT_EQ(back.kind(), TN_RESOURCE_UNLIMITED);
  EXPECT_EQ(str(back.name()), "x");
  const TnResource unknown(TnString("foo.bar=3"));
  // An unknown kind still forms the key "unknown.bar", but both texts are empty.
  EXPECT_EQ(str(unknown.key()), "unknown.bar");
  EXPECT_EQ(str(unknown.text()), "");
  EXPECT_EQ(str(unknown.specText()), "");
  EXPECT_EQ(str(TnResource(7, "x", 1, 0).kindName()), "unknown");
}

TEST(TnResource, ValueThatNamesARuleAttachesIt) {
  // The rule is attached and keeps its argument "4", but the counts stay 0 until evaluateRule
  // runs. The spec text writes the rule and text() writes the counts.
  TnResource constant(TnString("host.lic=value 4"));
  ASSERT_NE(constant.rule(), nullptr);
  EXPECT_EQ(str(constant.rule()->kindName()), "value");
  EXPECT_EQ(str(constant.rule()->value()), "4");
  EXPECT_EQ(constant.total(), 0);
  EXPECT_EQ(constant.used(), 0);
  EXPECT_EQ(str(constant.specText()), "host.lic=value 4");
  EXPECT_EQ(str(constant.text()), "host.lic=0/0");
  TnStringHash properties;
  // The first evaluation sets the total to 4 and reports a change. The second finds nothing to
  // change and reports false.
  EXPECT_TRUE(constant.evaluateRule(properties));
  EXPECT_EQ(constant.total(), 4);
  EXPECT_FALSE(constant.evaluateRule(properties));
  // The rule is the resource's own: neither a copy nor an assignment carries it.
  const TnResource copy(constant);
  EXPECT_EQ(copy.rule(), nullptr);
  EXPECT_EQ(copy.total(), 4);
  TnResource assigned(TnString("host.x=watchdog 5"));
  // The assignment copies the kind, name and counts from a resource with no rule, and the target
  // keeps its watchdog rule.
  assigned = TnResource(TN_RESOURCE_HOST, "y", 2, 1);
  ASSERT_NE(assigned.rule(), nullptr);
  EXPECT_EQ(str(assigned.specText()), "host.y=watchdog 5");
  // An unlimited resource writes its key alone, rule or not.
  EXPECT_EQ(str(TnResource(TnString("unlimited.x=watchdog")).specText()), "unlimited.x");
  EXPECT_FALSE(TnResource().evaluateRule(properties));
}

TEST(TnResource, FitTests) {
  // A host with total 8 and 6 used: fits compares the count with the total and fitsNow compares it
  // with the 2 that are free. A reservation of another kind fits neither.
  const TnResource host(TN_RESOURCE_HOST, "cpus", 8, 6);
  EXPECT_TRUE(host.fits(reservation(TN_RESOURCE_HOST, 8, 0)));
  EXPECT_FALSE(host.fits(reservation(TN_RESOURCE_HOST, 9, 0)));
  EXPECT_FALSE(host.fits(reservation(TN_RESOURCE_GLOBAL, 1, 0)));
  EXPECT_TRUE(host.fitsNow(reservation(TN_RESOURCE_HOST, 2, 0)));
  EXPECT_FALSE(host.fitsNow(reservation(TN_RESOURCE_HOST, 3, 0)));
  // To itself: nothing may be used, however much is free.
  EXPECT_FALSE(host.fitsNow(reservation(TN_RESOURCE_HOST, 1, -2)));
  EXPECT_FALSE(
      TnResource(TN_RESOURCE_HOST, "cpus", 100, 1).fitsNow(reservation(TN_RESOURCE_HOST, 1, -2)));
  EXPECT_TRUE(
      TnResource(TN_RESOURCE_HOST, "cpus", 8, 0).fitsNow(reservation(TN_RESOURCE_HOST, 8, -2)));
  // Unlimited fits whatever its counts, and booking it still counts.
  TnResource unlimited(TN_RESOURCE_UNLIMITED, "tmp", 0, 5);
  // Unlimited fits any count in both tests, even with 5 used of a total of 0, and booking still
  // adds the count to the used figure: 5 + 1 = 6.
  EXPECT_TRUE(unlimited.fits(reservation(TN_RESOURCE_UNLIMITED, 100, 0)));
  EXPECT_TRUE(unlimited.fitsNow(reservation(TN_RESOURCE_UNLIMITED, 100, -2)));
  unlimited.reserve(reservation(TN_RESOURCE_UNLIMITED, 1, 0));
  EXPECT_EQ(unlimited.used(), 6);
  // What is free is counted without overflow at either end.
  EXPECT_FALSE(TnResource(TN_RESOURCE_HOST, "cpus", INT_MIN, INT_MAX)
                   .fitsNow(reservation(TN_RESOURCE_HOST, INT_MIN, 0)));
  EXPECT_TRUE(TnResource(TN_RESOURCE_HOST, "cpus", INT_MAX, INT_MIN)
                  .fitsNow(reservation(TN_RESOURCE_HOST, INT_MAX, 0)));
  // INT_MAX minus -1 would overflow, so available() caps at INT_MAX.
  EXPECT_EQ(TnResource(TN_RESOURCE_HOST, "cpus", INT_MAX, -1).available(), INT_MAX);
}

TEST(TnResource, BookingAndGivingBack) {
  struct Case {
    const char* what;
    int32_t total;
    int32_t used;
    int32_t count;
    int32_t maximum;
    int32_t afterReserve;
    // release takes back the count, not what reserve took. For 6 of 8 with maximum 3, reserve
    // takes the 2 that are free (8) and release gives back 1 (7).
    int32_t afterRelease;
  } cases[] = {
      {"a maximum takes what is free up to it", 8, 6, 1, 3, 8, 7},
      {"a maximum below what is free", 8, 2, 1, 3, 5, 4},
      {"the whole resource", 8, 6, 1, -1, 8, 7},
      {"the whole resource alone", 8, 0, 1, -2, 8, 7},
      {"the count", 8, 6, 2, 0, 8, 6},
      {"a count past the total", 8, 6, 5, 0, 11, 6},
      {"a maximum below -2 takes the count", 8, 1, 2, -7, 3, 1},
      // Nothing free: a maximum takes nothing and never lowers what is used.
      {"overbooked, with a maximum", 8, 11, 1, 3, 11, 10},
      {"overbooked, the whole resource", 8, 11, 1, -1, 11, 10},
      // The used count stays at 0 or more and within 32 bits, and a negative count books
      // nothing either way.
      {"giving back more than is used", 8, 1, 3, 0, 4, 1},
      {"giving back past zero", 8, 0, 3, 2, 2, 0},
      {"a negative count", 8, 4, -3, 0, 4, 4},
      {"a count past the largest", 8, 4, INT_MAX, 0, INT_MAX, 0},
  };
  // reserve and release both report true in every case here, including the overbooked and negative
  // ones.
  for (const auto& c : cases) {
    TnResource resource(TN_RESOURCE_HOST, "cpus", c.total, c.used);
    const TnReservation booked = reservation(TN_RESOURCE_HOST, c.count, c.maximum);
    EXPECT_TRUE(resource.reserve(booked));
    EXPECT_EQ(resource.used(), c.afterReserve) << c.what;
    EXPECT_TRUE(resource.release(booked));
    EXPECT_EQ(resource.used(), c.afterRelease) << c.what;
  }
  // A used count that starts below zero is raised to 0 by a release.
  TnResource negative(TN_RESOURCE_HOST, "cpus", 8, -4);
  negative.release(reservation(TN_RESOURCE_HOST, 1, 0));
  EXPECT_EQ(negative.used(), 0);
}

TEST(TnResourceHash, ParsesAndWritesInSlotOrder) {
  TnResourceHash table;
  // Blanks after a comma are accepted. specText writes the entries in the table's slot order, not
  // in the order they were parsed.
  table.parseSpec(TnString("host.cpus=1/4, host.mem=2/16,global.lic=0/3,unlimited.tmp"));
  EXPECT_EQ(table.count(), 4);
  EXPECT_EQ(str(table.specText()), "global.lic=0/3,host.mem=2/16,host.cpus=1/4,unlimited.tmp");
  // Two keys of one slot: the second goes where its probes find room.
  table.parseSpec(TnString("host.cpus=1/4,scoped.x=0/1"));
  EXPECT_EQ(str(table.specText()), "scoped.x=0/1,host.cpus=1/4");
  table.parseSpec(TnString("scoped.x=0/1,host.cpus=1/4"));
  EXPECT_EQ(str(table.specText()), "host.cpus=1/4,scoped.x=0/1");
  // A later piece of the same key replaces the earlier one.
  table.parseSpec(TnString("host.a=1/2,host.a=2/4"));
  ASSERT_EQ(table.count(), 1);
  EXPECT_EQ(table.find("host.a")->used(), 2);
  EXPECT_EQ(table.find("host.a")->total(), 4);
  // A resource without a text writes an empty item; rules are kept by the full text only.
  table.parseSpec(TnString("foo.bar=3,host.b=1/2,host.c=watchdog 30"));
  // foo.bar has an unknown kind, so its text is empty and leaves an empty item between the commas.
  // The watchdog's counts are still 0/0 because no evaluation has run.
  EXPECT_EQ(str(table.specText()), "host.b=1/2,,host.c=0/0");
  EXPECT_EQ(str(table.fullSpecText()), "host.b=1/2,,host.c=watchdog 30");
  // An empty spec empties the table, and both texts become empty.
  table.parseSpec(TnString());
  EXPECT_EQ(table.count(), 0);
  EXPECT_EQ(str(table.specText()), "");
  EXPECT_EQ(str(table.fullSpecText()), "");
}

TEST(TnResourceHash, FitsBooksAndGivesBack) {
  TnResourceHash table;
  table.parseSpec(TnString("host.cpus=1/4,global.lic=0/2,unlimited.tmp"));
  // An empty request is always satisfied.
  EXPECT_TRUE(table.canSatisfyNow(TnString()));
  // With 1 of 4 cpus used, 3 more fit now. The licence can take both of its 2, and the unlimited
  // key needs no count.
  EXPECT_TRUE(table.canSatisfyNow(TnString("host.cpus=3,global.lic=2,unlimited.tmp")));
  EXPECT_FALSE(table.canSatisfyNow(TnString("host.cpus=4")));
  // 4 cpus cannot fit now because 1 is used, but they fit the total. 5 exceed the total.
  EXPECT_TRUE(table.canEverSatisfy(TnString("host.cpus=4")));
  EXPECT_FALSE(table.canEverSatisfy(TnString("host.cpus=5")));
  // A key the table lacks fails both tests, whatever the kind.
  EXPECT_FALSE(table.canSatisfyNow(TnString("unlimited.scratch")));
  EXPECT_FALSE(table.canEverSatisfy(TnString("host.cpus=1,host.gpu=1")));

  // reserveAll books the keys the table has and skips host.gpu, which it lacks. releaseAll then
  // restores the counts from before.
  table.reserveAll(TnString("host.cpus=2,global.lic=1,host.gpu=1"));
  EXPECT_EQ(str(table.specText()), "global.lic=1/2,host.cpus=3/4,unlimited.tmp");
  table.releaseAll(TnString("host.cpus=2,global.lic=1,host.gpu=1"));
  EXPECT_EQ(str(table.specText()), "global.lic=0/2,host.cpus=1/4,unlimited.tmp");
  table.reserveAll(TnString("host.cpus=1,global.lic=2"));
  // clearUsage resets every used count to 0 and keeps the totals.
  table.clearUsage();
  EXPECT_EQ(str(table.specText()), "global.lic=0/2,host.cpus=0/4,unlimited.tmp");
}

TEST(TnResourceHash, InsertTakesTheResource) {
  TnResourceHash table;
  EXPECT_TRUE(table.insert(new TnResource(TN_RESOURCE_HOST, "a", 2, 0), TnString("host.a")));
  // A second insert under the same key replaces the first resource and still reports true.
  EXPECT_TRUE(table.insert(new TnResource(TN_RESOURCE_HOST, "a", 5, 1), TnString("host.a")));
  ASSERT_EQ(table.count(), 1);
  EXPECT_EQ(table.find("host.a")->total(), 5);
}

TEST(TnResourceList, ParseFindAndTexts) {
  TnResourceList list;
  // The empty item between the commas counts as an entry, so the list holds 4.
  list.parse(TnString("host.a=1/2,global.a=3/4,,host.b=screensaver 3"));
  ASSERT_EQ(list.count(), 4);
  // find matches the name alone and returns the first match, the host "a" before the global "a".
  EXPECT_EQ(list.find(TnString("a")), list.at(0));
  EXPECT_EQ(list.find(TnString("b")), list.at(3));
  EXPECT_EQ(list.find(TnString("c")), nullptr);
  // The short text writes the rule-bearing entry as its counts, 0/0, while the long text keeps the
  // rule.
  EXPECT_EQ(str(list.text()), "host.a=1/2,global.a=3/4,,host.b=0/0");
  EXPECT_EQ(str(list.longText()), "host.a=1/2,global.a=3/4,,host.b=screensaver 3");
  // Each parse replaces the list, and an empty text clears it.
  list.parse(TnString("host.z=1"));
  ASSERT_EQ(list.count(), 1);
  list.parse(TnString());
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(str(list.text()), "");
}

}  // namespace
