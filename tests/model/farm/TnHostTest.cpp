// Hosts: the field order of both forms, the members no form carries, states, and booking a
// job's reservations against the host's resources text.
#include "model/farm/TnHost.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "config/TnFlags.h"
#include "model/farm/TnResourceHash.h"
#include "model/job/TnJob.h"
#include "model/job/TnReservation.h"
#include "support/TnFormTesting.h"

namespace {

// A job that asks for the reservations of the text.
TnJob jobReserving(const TnString& reservations) {
  TnJob job;
  job.setReservations(reservations);
  return job;
}

TEST(TnHost, BothFormsWriteEveryFieldInWireOrder) {
  TnHost host;
  host.setName("n").setFlags(5);
  const std::vector<unsigned char> fields = packedFields(host);
  EXPECT_EQ(fieldTags(fields),
            (std::vector<int>{2, 3, 5, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
  const std::vector<unsigned char> head =
      hex("0002 0003 00000001 6e"
          "0003 0004 0000000d 00000008 0001 0001 00000000"
          "0005 0003 00000000"
          "0006 0004 00000008 00000008 0001 0001 00000000"
          "0007 0003 00000000"
          "000c 0001 00000005");
  ASSERT_GE(fields.size(), head.size());
  EXPECT_EQ(std::vector<unsigned char>(fields.begin(), fields.begin() + head.size()), head);

  const std::string text = textOf(host);
  size_t at = 0;
  for (const char* name : {"name", "address", "cluster", "state", "resources", "flags",
                           "properties", "stats", "restrictions", "groups", "subjobs", "locks",
                           "reason", "description", "mac_address", "job_types", "last_update"}) {
    const size_t found = text.find("\t<" + std::string(name) + ">", at);
    ASSERT_NE(found, std::string::npos) << name;
    at = found;
  }
  EXPECT_NE(text.find("<flags>5</flags>"), std::string::npos);
}

TEST(TnHost, LocalValuesAreCopiedAndNeverWritten) {
  TnHost host;
  host.setFirstLocalValue(7).setSecondLocalValue(-3).setResources("host.cpus=1/4");
  host.subjobs().append(new TnSubjob(TnSubjob().setId(2).setHost("a")));
  host.subjobs().append(new TnSubjob(TnSubjob().setId(3)));
  TnHost fromBinary;
  fromBinary.setFirstLocalValue(1);
  ASSERT_EQ(readBinary(fromBinary, packed(host)), kReadOk);
  EXPECT_EQ(fromBinary.firstLocalValue(), 1);
  EXPECT_EQ(TnHost().secondLocalValue(), 0);
  TnHost fromText;
  ASSERT_EQ(readRecordText(fromText, textOf(host)), kReadOk);
  EXPECT_EQ(fromText.firstLocalValue(), 0);
  EXPECT_EQ(fromText.secondLocalValue(), 0);
  EXPECT_EQ(packed(fromText), packed(host));

  TnHost copy(host);
  EXPECT_EQ(copy.firstLocalValue(), 7);
  EXPECT_EQ(copy.secondLocalValue(), -3);
  ASSERT_EQ(copy.subjobs().count(), 2);
  EXPECT_NE(copy.subjobs().at(0), host.subjobs().at(0));
  EXPECT_EQ(packed(copy), packed(host));
  TnHost assigned;
  assigned.subjobs().append(new TnSubjob());
  assigned = host;
  EXPECT_EQ(assigned.subjobs().count(), 2);
  EXPECT_EQ(assigned.secondLocalValue(), -3);
  const TnHost& itself = assigned;
  assigned = itself;
  EXPECT_EQ(packed(assigned), packed(host));
}

TEST(TnHost, FlagsAsWorkerFlagNames) {
  TnHost host;
  const int32_t mask = host.setFlagsFromText(TnString("dedicated,ssl"));
  EXPECT_EQ(mask, TN_WORKER_FLAG_DEDICATED | TN_WORKER_FLAG_SSL);
  EXPECT_EQ(host.flags(), mask);
  EXPECT_EQ(str(host.flagsText()), str(formatWorkerFlags(mask)));
  EXPECT_EQ(host.setFlagsFromText(TnString("12")), 12);
}

TEST(TnState, NamesAndCodes) {
  struct Case {
    const char* name;
    int32_t code;
  } cases[] = {{"down", 257}, {"active", 1}, {"panic", 2}, {"none", 0},
               {"Active", 0}, {"", 0},       {"down ", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(TnState(TnString(c.name)).value(), c.code) << c.name;
    TnState state(9);
    state = TnString(c.name);
    EXPECT_EQ(state.value(), c.code) << c.name;
  }
  for (int32_t code : {0, 3, -1, 256, 258}) EXPECT_EQ(str(TnState(code).name()), "none") << code;
  EXPECT_EQ(str(TnState(TN_STATE_DOWN).name()), "down");
  EXPECT_TRUE(TnState(TN_STATE_ACTIVE).isActive());
  EXPECT_FALSE(TnState(TN_STATE_PANIC).isActive());
  std::ostringstream out;
  out << TnState(TN_STATE_PANIC);
  EXPECT_EQ(out.str(), "panic");
  EXPECT_EQ(packed(TnState(TN_STATE_DOWN)), hex("00000001 0001 0001 00000101"));
}

TEST(TnHost, ReservingAndReleasingAJob) {
  TnHost host;
  host.setResources("host.cpus=1/4");
  host.reserveReservations(jobReserving("host.cpus=2"));
  EXPECT_EQ(str(host.resources()), "host.cpus=3/4");
  host.releaseReservations(jobReserving("host.cpus=2"));
  EXPECT_EQ(str(host.resources()), "host.cpus=1/4");

  // A reservation that names no entry changes no count; the text is still the table's own.
  host.setResources(" host.cpus = 1 / 4 , host.mem=2/16");
  host.reserveReservations(jobReserving("host.gpu=1"));
  EXPECT_EQ(str(host.resources()), "host.mem=2/16,host.cpus=1/4");

  // Kinds the host does not hold itself are neither booked nor given back.
  host.setResources("host.cpus=1/4,global.x=0/3,license.l=1/2,unlimited.u");
  host.reserveReservations(
      jobReserving("global.x=1,license.l=1,unlimited.u,scoped.s=1,host.cpus=1"));
  TnResourceHash table;
  table.parseSpec(host.resources());
  EXPECT_EQ(table.find("global.x")->used(), 0);
  EXPECT_EQ(table.find("license.l")->used(), 1);
  EXPECT_EQ(table.find("unlimited.u")->used(), 0);
  EXPECT_EQ(table.find("host.cpus")->used(), 2);
  host.releaseReservations(
      jobReserving("global.x=1,license.l=1,unlimited.u,scoped.s=1,host.cpus=1"));
  table.parseSpec(host.resources());
  EXPECT_EQ(table.count(), 4);
  EXPECT_EQ(table.find("host.cpus")->used(), 1);
  EXPECT_EQ(table.find("license.l")->used(), 1);
  // Keys that share a slot change places as the text is read and written again.
  EXPECT_EQ(str(host.resources()), "host.cpus=1/4,global.x=0/3,license.l=1/2,unlimited.u");

  // Booking is without a fit test. An entry with a rule keeps its rule, which the text writes
  // in place of the counts.
  host.setResources("host.cpus=3/4,host.idle=watchdog 30");
  host.reserveReservations(jobReserving("host.cpus=2,host.idle=1"));
  table.parseSpec(host.resources());
  EXPECT_EQ(table.find("host.cpus")->used(), 5);
  EXPECT_EQ(str(table.find("host.idle")->specText()), "host.idle=watchdog 30");
  host.releaseReservations(jobReserving("host.cpus=2,host.idle=1"));
  table.parseSpec(host.resources());
  EXPECT_EQ(table.find("host.cpus")->used(), 3);
  EXPECT_EQ(table.find("host.idle")->used(), 0);
}

TEST(TnHost, MaximumIsGivenBackByItsCount) {
  TnHost host;
  host.setResources("host.cpus=6/8");
  host.reserveReservations(jobReserving("host.cpus=1-3"));
  EXPECT_EQ(str(host.resources()), "host.cpus=8/8");
  host.releaseReservations(jobReserving("host.cpus=1-3"));
  EXPECT_EQ(str(host.resources()), "host.cpus=7/8");
}

// Each resource of a resources text by key: kind, total and used, and the rule's text.
using Resources = std::map<std::string, std::tuple<int32_t, int32_t, int32_t, std::string>>;

Resources resourcesOf(const TnString& text) {
  TnResourceHash table;
  table.parseSpec(text);
  TnBaseList<TnResource> all;
  table.collect(all);
  Resources resources;
  for (int i = 0; i < all.count(); ++i) {
    const TnResource& r = *all.at(i);
    resources[str(r.key())] = {r.kind(), r.total(), r.used(), str(r.specText())};
  }
  all.releaseAll();
  return resources;
}

// A reservation text of one to four pieces of every shape the parser meets: every kind word
// (and words it does not know), names on the host's table and off it, counts, maxima, "all",
// blanks, quotes, empty pieces.
std::string randomReservationText(std::mt19937& random) {
  static const char* kinds[] = {"host", "scoped", "scopedlicense", "global", "license", "unlimited",
                                "HOST", "",       "bogus"};
  static const char* names[] = {"cpus", "mem", "gpu", "lic", "idle", "nothere", ""};
  static const char* amounts[] = {"",    "=1",   "=2",    "=0",      "=3", " = 4 ", "=all", "=2+",
                                  "=1*", "=1-2", "=5-30", "=999999", "=x", "=",     "=-3",  "=2+5"};
  auto pick = [&random](const auto& options) {
    return options[random() % (sizeof options / sizeof options[0])];
  };
  std::string text;
  const int pieces = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < pieces; ++i) {
    if (i > 0) text += random() % 8 == 0 ? " , " : ",";
    std::string piece = std::string(pick(kinds)) + "." + pick(names) + pick(amounts);
    if (random() % 10 == 0) piece = "'" + piece + "'";
    if (random() % 20 == 0) piece.clear();
    text += piece;
  }
  return text;
}

// True when a host-held reservation of the text books more or less than its count.
bool hasHostHeldMaximum(const std::string& text) {
  TnReservationList reservations;
  reservations.parseText(TnString(text.c_str()));
  for (int i = 0; i < reservations.count(); ++i) {
    if (reservations.at(i)->isHostKind() && reservations.at(i)->maximum() != 0) return true;
  }
  return false;
}

TEST(TnHost, ReserveThenReleaseLeavesTheResourcesAsTheyWere) {
  const TnString start(
      "host.cpus=1/8,host.mem=0/64,scoped.gpu=2/4,scopedlicense.lic=0/5,global.lic=1/3,"
      "license.lic=2/2,unlimited.nothere,host.idle=watchdog 30");
  const Resources before = resourcesOf(start);
  std::mt19937 random(17);
  int withMaximum = 0;
  for (int round = 0; round < 500; ++round) {
    const std::string text = randomReservationText(random);
    TnHost host;
    host.setResources(start);
    const TnJob job = jobReserving(TnString(text.c_str()));
    host.reserveReservations(job);
    const Resources reserved = resourcesOf(host.resources());
    host.releaseReservations(job);
    const Resources after = resourcesOf(host.resources());
    ASSERT_EQ(reserved.size(), before.size()) << text;
    for (const auto& [key, resource] : before) {
      const int32_t kind = std::get<0>(resource);
      const bool hostHeld = kind == TN_RESOURCE_HOST || kind == TN_RESOURCE_SCOPED ||
                            kind == TN_RESOURCE_SCOPEDLICENSE;
      // What the host does not hold itself is never touched; nothing is used below zero.
      if (!hostHeld) {
        EXPECT_EQ(reserved.at(key), resource) << text << " " << key;
      }
      EXPECT_GE(std::get<2>(after.at(key)), 0) << text << " " << key;
    }
    if (hasHostHeldMaximum(text)) {
      ++withMaximum;
      continue;
    }
    EXPECT_EQ(after, before) << text;
  }
  // The texts met every shape, maxima included.
  EXPECT_GT(withMaximum, 25);
}

}  // namespace
