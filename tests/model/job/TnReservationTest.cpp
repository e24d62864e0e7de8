/*
 * Tests the reservation, which reads a text of the form kind.name=count with an optional suffix
 * for its maximum, and writes it back in one normal form. Only a host kind keeps what the suffix
 * says: '+' stores -1, '*' stores -2, and "-4" or "+5" store 4 or 5; other kinds read the count
 * alone. The comma list builds one reservation per part, outside quotes, and the table keys each
 * by kind.name so a later one replaces an earlier. The binary and record text forms, deep copies,
 * and the check for two or more host processors are tested too.
 */
#include "model/job/TnReservation.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/TnStringList.h"
#include "support/TnFormTesting.h"

namespace {

// The four values a test compares; the defaulted equality lets EXPECT_EQ compare whole records.
struct Fields {
  int32_t kind;
  std::string name;
  int32_t count;
  int32_t maximum;

  bool operator==(const Fields&) const = default;
};

// Prints a Fields for gtest's failure messages.
std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << "{kind " << f.kind << ", name \"" << f.name << "\", count " << f.count
             << ", maximum " << f.maximum << "}";
}

Fields fieldsOf(const TnReservation& r) {
  return {r.kind(), str(r.name()), r.count(), r.maximum()};
}

std::vector<std::string> textsOf(const TnReservationList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count(); ++i) texts.push_back(str(list.at(i)->toText()));
  return texts;
}

// Codes 1 to 6 each have a word; the host kinds are 2, 4 and 6 and the range check holds for 3 to
// 6. Any other code, such as 0, 7 or -1, reads as "unknown".
TEST(TnReservationKind, WordsAndCodes) {
  const struct {
    int32_t kind;
    const char* word;
    bool hostKind;
    bool inRange3To6;
  } cases[] = {
      {0, "unknown", false, false},
      {TN_RESOURCE_UNLIMITED, "unlimited", false, false},
      {TN_RESOURCE_HOST, "host", true, false},
      {TN_RESOURCE_GLOBAL, "global", false, true},
      {TN_RESOURCE_SCOPED, "scoped", true, true},
      {TN_RESOURCE_LICENSE, "license", false, true},
      {TN_RESOURCE_SCOPEDLICENSE, "scopedlicense", true, true},
      {7, "unknown", false, false},
      {-1, "unknown", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    TnReservation reservation;
    reservation.setKind(c.kind);
    EXPECT_EQ(str(reservation.kindName()), c.word);
    EXPECT_EQ(reservation.isHostKind(), c.hostKind);
    EXPECT_EQ(reservation.kindInRange3To6(), c.inRange3To6);
    // Setting "unknown" first resets the kind to 0, so the next line shows the word itself sets
    // the kind, not a value left from the loop.
    if (c.kind >= 1 && c.kind <= 6) {
      EXPECT_EQ(reservation.setKindName("unknown").kind(), 0);
      EXPECT_EQ(reservation.setKindName(c.word).kind(), c.kind);
    }
  }
  // Words match exactly: another case, a plural, surrounding blanks or "unknown" itself all give
  // 0.
  for (const char* word : {"", "HOST", "Host", "hosts", "host ", " host", "unknown", "licence"}) {
    EXPECT_EQ(resourceKindOfWord(word), 0) << "'" << word << "'";
  }
}

// A text read into a fresh reservation, and what that reservation writes.
TEST(TnReservationText, ReadsAndWritesTheCasesOfTheForm) {
  const struct {
    const char* text;
    Fields read;
    const char* written;
  } cases[] = {
      {"host.processors=all", {2, "processors", 1, -2}, "host.processors=1*"},
      {"host.processors=all-4", {2, "processors", 1, -2}, "host.processors=1*"},
      {"host.gpu=2+", {2, "gpu", 2, -1}, "host.gpu=2+"},
      {"host.gpu=2*", {2, "gpu", 2, -2}, "host.gpu=2*"},
      {"host.gpu=2-4", {2, "gpu", 2, 4}, "host.gpu=2-4"},
      {"host.gpu=2+5", {2, "gpu", 2, 5}, "host.gpu=2-5"},
      {"host.gpu=2*-3", {2, "gpu", 2, -2}, "host.gpu=2*"},
      {"host.gpu=2-", {2, "gpu", 2, 0}, "host.gpu=2"},
      {"host.gpu=2-0", {2, "gpu", 2, 0}, "host.gpu=2"},
      {"host.gpu=2-x", {2, "gpu", 2, 0}, "host.gpu=2"},
      {" host.gpu =\t3 ", {2, "gpu", 3, 0}, "host.gpu=3"},
      {"host.gpu", {2, "gpu", 1, 0}, "host.gpu=1"},
      {"host", {2, "", 1, 0}, "host.=1"},
      {"host.a.b=2", {2, "a.b", 2, 0}, "host.a.b=2"},
      {"host.gpu=x", {2, "gpu", 0, 0}, "host.gpu=0"},
      {"host.gpu=-3", {2, "gpu", 0, 0}, "host.gpu=0"},
      {"host.gpu=99999999999", {2, "gpu", INT_MAX, 0}, "host.gpu=2147483647"},
      {"host.gpu=3 junk + 7", {2, "gpu", 3, 0}, "host.gpu=3"},
      // Token 1 is never checked.
      {"host.gpu:3+", {2, "gpu", 3, -1}, "host.gpu=3+"},
      {"global.licenses=3", {3, "licenses", 3, 0}, "global.licenses=3"},
      {"global.licenses=3+", {3, "licenses", 3, 0}, "global.licenses=3"},
      {"scoped.disk=4*", {4, "disk", 4, 0}, "scoped.disk=4"},
      {"license.scene=2-9", {5, "scene", 2, 0}, "license.scene=2"},
      {"scopedlicense.comp=1", {6, "comp", 1, 0}, "scopedlicense.comp=1"},
      {"global.licenses", {3, "licenses", 1, 0}, "global.licenses=1"},
      {"unlimited.scratch=5", {1, "scratch", 1, 0}, "unlimited.scratch"},
      {"HOST.gpu=1", {0, "gpu", 1, 0}, "unknown.gpuunknown"},
      {"gpu=4", {0, "", 1, 0}, "unknown.unknown"},
      {"", {0, "", 1, 0}, "unknown.unknown"},
      {"  \t", {0, "", 1, 0}, "unknown.unknown"},
      {"=5", {0, "", 1, 0}, "unknown.unknown"},
      // A quoted first token gives its contents, quotes dropped; an unclosed one runs to the end.
      {"\"host.a b\"=2", {2, "a b", 2, 0}, "host.a b=2"},
      {"host.'gpu=2", {2, "", 1, 0}, "host.=1"},
  };
  // Traced from the table: "host.gpu=2+5" reads count 2 and maximum 5 and writes "2-5"; "all"
  // reads as count 1 with maximum -2. A count that is not a number or is negative reads as 0, and
  // one past the int range as INT_MAX. With no "=" the count is 1, with no dot the name is empty
  // and the kind 0, and an unknown kind writes "unknown" both before and after the name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TnReservation reservation{TnString(c.text)};
    EXPECT_EQ(fieldsOf(reservation), c.read);
    EXPECT_EQ(str(reservation.toText()), c.written);
  }
  // A default reservation has kind 0 and an empty name, so it writes as the unknown form.
  EXPECT_EQ(str(TnReservation().toText()), "unknown.unknown");
}

// The setters store what the parser never makes, and the writer writes the maximum for any kind:
// -1 as '+', a positive one as "-7", while -7 on its own writes nothing after the count. An
// unlimited kind writes no count, and kind 9 writes like kind 0.
TEST(TnReservationText, WritesEveryValueASetterStores) {
  const struct {
    Fields fields;
    const char* written;
  } cases[] = {
      {{TN_RESOURCE_GLOBAL, "l", 3, -1}, "global.l=3+"},
      {{TN_RESOURCE_SCOPEDLICENSE, "l", 0, 7}, "scopedlicense.l=0-7"},
      {{TN_RESOURCE_HOST, "p", -2, -7}, "host.p=-2"},
      {{TN_RESOURCE_UNLIMITED, "u", 9, 4}, "unlimited.u"},
      {{9, "odd", 2, 2}, "unknown.oddunknown"},
  };
  for (const auto& c : cases) {
    // The three-value constructor leaves the maximum at 0.
    TnReservation reservation(c.fields.kind, tn(c.fields.name), c.fields.count);
    EXPECT_EQ(reservation.maximum(), 0);
    reservation.setMaximum(c.fields.maximum);
    EXPECT_EQ(fieldsOf(reservation), c.fields);
    EXPECT_EQ(str(reservation.toText()), c.written);
  }
}

// What a text leaves out keeps its value.
TEST(TnReservationText, ReadingIntoAReservationKeepsWhatTheTextLeavesOut) {
  // Parsing into a used reservation changes only what the text names: "host.y" keeps count 5, and
  // "global.z=2" keeps the maximum 3 even on a global kind. The count of 1 seen on fresh
  // reservations is their own starting value, not the parser's.
  TnReservation reservation(TN_RESOURCE_HOST, "x", 5);
  reservation.setMaximum(3);
  reservation.parse("");
  EXPECT_EQ(fieldsOf(reservation), (Fields{2, "x", 5, 3}));
  reservation.parse("host.y");
  EXPECT_EQ(fieldsOf(reservation), (Fields{2, "y", 5, 3}));
  reservation.parse("global.z=2");
  EXPECT_EQ(fieldsOf(reservation), (Fields{3, "z", 2, 3}));
  // parseKey reads only kind.name and leaves the count; a key with no dot gives kind 0 and an
  // empty name.
  reservation.parseKey("scoped.disk");
  EXPECT_EQ(fieldsOf(reservation), (Fields{4, "disk", 2, 3}));
  reservation.parseKey("nodot");
  EXPECT_EQ(fieldsOf(reservation), (Fields{0, "", 2, 3}));
  // The second argument of setName limits the bytes taken: 3 keeps all of "gpu", 0 gives an empty
  // name.
  EXPECT_EQ(str(reservation.setKind(TN_RESOURCE_HOST).setName("gpu", 3).key()), "host.gpu");
  EXPECT_EQ(str(reservation.setName("gpu", 0).name()), "");
}

// The binary form writes name, count, kind and maximum under tags 1 to 4, the same order as the
// record text, where the kind is written as cls; both forms read back to the same four values.
TEST(TnReservationForms, FieldsInTheirOrderUnderTheirTags) {
  const TnReservation reservation{TnString("host.gpu=2-4")};
  EXPECT_EQ(packedFields(reservation), hex("0001 0003 00000003 677075"
                                           "0002 0001 00000002"
                                           "0003 0001 00000002"
                                           "0004 0001 00000004"));
  EXPECT_EQ(textOf(reservation),
            "<version>1</version>\n"
            "<object type = 'reservation'>\n"
            "\t<name>gpu</name>\n"
            "\t<count>2</count>\n"
            "\t<cls>2</cls>\n"
            "\t<maximum>4</maximum>\n"
            "</object>");
  TnReservation fromBinary;
  ASSERT_EQ(readBinary(fromBinary, reservation.toBinary()), kReadOk);
  EXPECT_EQ(fieldsOf(fromBinary), fieldsOf(reservation));
  TnReservation fromText;
  ASSERT_EQ(readRecordText(fromText, textOf(reservation)), kReadOk);
  EXPECT_EQ(fieldsOf(fromText), fieldsOf(reservation));
}

// parseText empties the list before appending, so the preset "old" reservation never shows. An
// empty part becomes an unknown reservation, except that a trailing empty part is dropped:
// "host.a=1," gives one, ",host.a=1" gives two. Duplicates stay as separate entries, and the text
// joins entries with bare commas.
TEST(TnReservationList, ReadsAndWritesCommaLists) {
  const struct {
    const char* text;
    std::vector<std::string> reservations;
    const char* written;
  } cases[] = {
      {"host.a=1, global.b=2", {"host.a=1", "global.b=2"}, "host.a=1,global.b=2"},
      {"x.a,,host.b",
       {"unknown.aunknown", "unknown.unknown", "host.b=1"},
       "unknown.aunknown,unknown.unknown,host.b=1"},
      {"a,,b", {"unknown.unknown", "unknown.unknown", "unknown.unknown"}, nullptr},
      {"host.a=1,", {"host.a=1"}, "host.a=1"},
      {",host.a=1", {"unknown.unknown", "host.a=1"}, "unknown.unknown,host.a=1"},
      {"host.a=1,host.a=2", {"host.a=1", "host.a=2"}, "host.a=1,host.a=2"},
      // A quoted part keeps its comma.
      {"\"host.a,b\"=2,host.c", {"host.a,b=2", "host.c=1"}, "host.a,b=2,host.c=1"},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TnReservationList list;
    list.append(new TnReservation(TN_RESOURCE_HOST, "old", 1));
    list.parseText(c.text);
    EXPECT_EQ(textsOf(list), c.reservations);
    if (c.written != nullptr) {
      EXPECT_EQ(str(list.text()), c.written);
    }
  }
  EXPECT_EQ(str(TnReservationList().text()), "");
}

// The copy owns its reservations: count 9 set on the original shows in the copy only after it is
// assigned again, and assigning the copy to itself keeps its entries.
TEST(TnReservationList, CopiesAreDeepAndSelfAssignmentKeepsTheList) {
  TnReservationList list;
  list.parseText("host.a=1,global.b=2");
  TnReservationList copy(list);
  list.at(0)->setCount(9);
  EXPECT_EQ(str(copy.text()), "host.a=1,global.b=2");
  TnReservationList& same = copy;
  copy = same;
  EXPECT_EQ(str(copy.text()), "host.a=1,global.b=2");
  copy = list;
  EXPECT_EQ(str(copy.text()), "host.a=9,global.b=2");
}

// Keys are kind.name, so "host.a=2" replaces "host.a=1", and each parse replaces the whole table,
// which is why "host.a" is gone after the second parse. An upper-case kind reads as kind 0 and is
// keyed "unknown.x".
TEST(TnReservationHash, KeysEachReservationAndALaterOneReplaces) {
  TnReservationHash table;
  table.parse("host.a=1,host.a=2");
  ASSERT_EQ(table.count(), 1);
  ASSERT_NE(table.find("host.a"), nullptr);
  EXPECT_EQ(table.find("host.a")->count(), 2);
  EXPECT_EQ(str(table.toText()), "host.a=2");

  table.parse(" host.p=2-4 , global.l=3, unlimited.s,HOST.x");
  EXPECT_EQ(table.count(), 4);
  EXPECT_EQ(table.find("host.a"), nullptr);
  EXPECT_EQ(fieldsOf(*table.find("host.p")), (Fields{2, "p", 2, 4}));
  EXPECT_EQ(fieldsOf(*table.find("unknown.x")), (Fields{0, "x", 1, 0}));
  // The text lists the table's slots in order.
  TnStringList keys;
  table.keys(keys);
  std::string expected;
  for (int i = 0; i < keys.count(); ++i) {
    expected += (i > 0 ? "," : "") + str(table.find(*keys.at(i))->toText());
  }
  EXPECT_EQ(str(table.toText()), expected);

  table.parse("");
  EXPECT_EQ(table.count(), 0);
  EXPECT_EQ(str(table.toText()), "");
}

// insert returns true even when it replaces an entry. It stores a copy of the key, so changing the
// caller's string afterwards leaves the lookup under "host.gpu", and the key need not match the
// reservation's own kind.name.
TEST(TnReservationHash, InsertOwnsTheReservationUnderACopyOfTheKey) {
  TnReservationHash table;
  TnString key("host.gpu");
  EXPECT_TRUE(table.insert(new TnReservation(TN_RESOURCE_HOST, "gpu", 1), key));
  EXPECT_TRUE(table.insert(new TnReservation(TN_RESOURCE_HOST, "gpu", 3), key));
  key = "changed";
  EXPECT_EQ(table.count(), 1);
  EXPECT_EQ(table.find("host.gpu")->count(), 3);
  EXPECT_TRUE(table.insert(new TnReservation(TN_RESOURCE_GLOBAL, "l", 2), "any key"));
  EXPECT_EQ(table.find("any key")->count(), 2);
}

// True only when a host processors reservation counts 2 or more. With two of them the later one
// decides, so "1,3" is true and "3,1" false; "all" counts 1, and non-host or upper-case kinds
// never count.
TEST(TnReservationProcessors, AtLeastTwoHostProcessors) {
  const struct {
    const char* reservations;
    bool multiple;
  } cases[] = {
      {"host.processors=2", true},
      {"host.processors=16-32", true},
      {" host.processors = 2 ", true},
      {"host.gpu=1,host.processors=4,global.licenses=1", true},
      {"host.processors=1,host.processors=3", true},
      {"host.processors=3,host.processors=1", false},
      {"host.processors=1", false},
      {"host.processors=1+", false},
      {"host.processors=all", false},
      {"host.processors", false},
      {"host.processors=x", false},
      {"", false},
      {"host.gpu=4", false},
      {"global.processors=4", false},
      {"HOST.processors=4", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reservesMultipleProcessors(c.reservations), c.multiple) << c.reservations;
  }
}

// A long text of many tokens reads only the few a reservation uses.
TEST(TnReservationText, LongHostileTextsReadAsOneReservationEach) {
  // 100000 repetitions of "-1+" make a text of 300012 bytes; it still reads as one reservation
  // with count 2 and maximum 4, and two of them joined by a comma make a list of exactly two.
  std::string noise = "host.gpu=2-4";
  for (int i = 0; i < 100000; ++i) noise += "-1+";
  EXPECT_EQ(fieldsOf(TnReservation(tn(noise))), (Fields{2, "gpu", 2, 4}));
  TnReservationList list;
  list.parseText(tn(noise + "," + noise));
  EXPECT_EQ(list.count(), 2);
}

}  // namespace
