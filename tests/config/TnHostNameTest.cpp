/*
 * Tests the host name and domain records and the host name list. It covers construction defaults,
 * splitting a "host:port" text, and the exact binary and text serialized forms with their
 * readback. Records are written with toBinary or toText and read back through fromBinary or
 * fromText using small helpers. The text form is wrapped in one parent element before it is read.
 * It also checks that the object factory builds each config type by code, that list copies are
 * deep, and that currentUserName matches the password database entry for the effective user id.
 */
#include "config/TnHostName.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "config/TnDomain.h"
#include "core/TnObjectFactory.h"

namespace {

// Copies by length, so embedded NUL bytes survive the comparison.
std::string textOf(const TnString& s) { return std::string(s.cStr(), s.length()); }

// Uses the full byte count, so NULs inside the text are kept.
TnString fromBytes(const std::string& bytes) {
  return TnString(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Bytes from hexadecimal text such as "00 01 ff".
std::vector<unsigned char> hex(const std::string& text) {
  std::vector<unsigned char> bytes;
  // Reads two hex digits at a time and skips single spaces. The bound i + 1 < size ignores a lone
  // trailing digit, so "0a 1" gives the one byte 0x0a.
  for (size_t i = 0; i + 1 < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// Returns the serialized bytes as a vector so they compare directly with hex().
std::vector<unsigned char> packed(const TnPack& record) {
  const TnBytes recordBytes = record.toBinary();
  const auto* b = reinterpret_cast<const unsigned char*>(recordBytes.data());
  return {b, b + recordBytes.length()};
}

// Returns the record's read status, which the tests compare with kReadOk.
int readBinary(TnPack& record, const std::vector<unsigned char>& bytes) {
  return record.fromBinary(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Record files hold the version and the record under one parent element.
int readText(TnPack& record, const std::string& text) {
  const std::string whole = "<pack>\n" + text + "\n</pack>";
  return record.fromText(whole.data(), static_cast<int64_t>(whole.size()));
}

TEST(TnHostName, Text) {
  struct Case {
    TnHostName name;
    const char* text;
  } cases[] = {
      {TnHostName(), ""},
      {TnHostName("farm1", 0), "farm1"},
      {TnHostName("farm1", 50001), "farm1:50001"},
      {TnHostName("farm1", -5, 3), "farm1:-5"},
      {TnHostName("10.0.0.1:7"), "10.0.0.1:7"},
  };
  for (const auto& c : cases) EXPECT_EQ(textOf(c.name.text()), c.text) << c.text;
}

// The defaults are an empty host, port 0 and id -1. A constructor call without an id also leaves
// the id at -1.
TEST(TnHostName, ConstructorsAndDefaults) {
  const TnHostName empty;
  EXPECT_EQ(textOf(empty.host()), "");
  EXPECT_EQ(empty.port(), 0);
  EXPECT_EQ(empty.id(), -1);
  // A configured supervisor is taken whole: the colon is not looked for.
  const TnHostName verbatim("farm1:50011");
  EXPECT_EQ(textOf(verbatim.host()), "farm1:50011");
  EXPECT_EQ(verbatim.port(), 0);
  EXPECT_EQ(verbatim.id(), -1);
  const TnHostName full("h", 2, 9);
  EXPECT_EQ(full.port(), 2);
  EXPECT_EQ(full.id(), 9);
  EXPECT_EQ(TnHostName("h", 2).id(), -1);
}

// Splits at the first colon and reads a leading decimal port. A non-digit ends the number ("12x"
// gives 12), a leading space is allowed, no digits give 0, and overflow clamps. With "a:b:7" the
// port text "b:7" has no leading digits, so the port is 0. The length bounds the parse, so a NUL
// in the host is kept.
TEST(TnHostName, SetFromText) {
  struct Case {
    std::string text;
    std::string host;
    int32_t port;
  } cases[] = {
      {"farm1:50011", "farm1", 50011},
      {"farm1", "farm1", 0},
      {"farm1:", "farm1", 0},
      {"farm1:abc", "farm1", 0},
      {"farm1:12x", "farm1", 12},
      {"farm1: 42", "farm1", 42},
      {"farm1:-3", "farm1", -3},
      {"a:b:7", "a", 0},
      {":80", "", 80},
      {"", "", 0},
      {"farm1:99999999999", "farm1", 2147483647},
      {std::string("a\0b:5", 5), std::string("a\0b", 3), 5},
  };
  for (const auto& c : cases) {
    // Starts from a non-default name, so each case shows that host and port are overwritten while
    // the id stays.
    TnHostName name("old", 9, 4);
    name.setFromText(fromBytes(c.text));
    EXPECT_EQ(textOf(name.host()), c.host) << c.text;
    EXPECT_EQ(name.port(), c.port) << c.text;
    EXPECT_EQ(name.id(), 4) << "the id is kept: " << c.text;
  }
}

TEST(TnHostName, ParsingStaysWithinTheText) {
  // "farm1" in a buffer whose stale bytes after the terminator read ":77".
  TnString cut = fromBytes("farm1:77");
  // Length 5 hides ":77". Reading past the length would have added a port.
  cut.assign(cut.cStr(), 5);
  TnHostName name;
  name.setFromText(cut);
  EXPECT_EQ(textOf(name.text()), "farm1");
}

TEST(TnHostName, TextRoundTripsAndAssignmentParses) {
  TnHostName name;
  // Assigning a TnString parses host and port, unlike the single-string constructor, which keeps
  // the colon in the host.
  name = TnString("farm2:50001");
  EXPECT_EQ(textOf(name.text()), "farm2:50001");
  TnHostName alias;
  alias.setFromTextAlias(name.text());
  EXPECT_EQ(textOf(alias.text()), "farm2:50001");
  // Its own host as the text to parse.
  TnHostName self("x:5");
  // Parses the object's own host as the source text. The host it reads from is replaced by "x"
  // during the same call.
  self.setFromText(self.host());
  EXPECT_EQ(textOf(self.host()), "x");
  EXPECT_EQ(self.port(), 5);
}

TEST(TnHostName, BinaryFormIsExactAndReadsBack) {
  const TnHostName name("ab", 50001, 7);
  // The expected bytes are fixed, so any change to field order or encoding fails this test. Here
  // the field order is host, port, id.
  const auto bytes =
      hex("00 00 00 01"
          " 00 01 00 03 00 00 00 02 61 62"  // host "ab"
          " 00 02 00 01 00 00 c3 51"        // port 50001
          " 00 03 00 01 00 00 00 07");      // id 7
  EXPECT_EQ(packed(name), bytes);
  TnHostName back;
  ASSERT_EQ(readBinary(back, bytes), kReadOk);
  EXPECT_EQ(textOf(back.text()), "ab:50001");
  EXPECT_EQ(back.id(), 7);
}

TEST(TnHostName, TextFormRoundTrips) {
  // Angle brackets in the host are written as entities in the text form and restored on read. The
  // expected text also fixes the element names, the tabs and the type attribute.
  const TnHostName name("farm<1>", 50001, 3);
  const TnBytes nameText = name.toText();
  EXPECT_EQ(std::string(nameText.data()),
            "<version>1</version>\n<object type = 'host_name'>\n\t<host>farm&lt;1&gt;</host>\n"
            "\t<port>50001</port>\n\t<id>3</id>\n</object>");
  TnHostName back;
  ASSERT_EQ(readText(back, nameText.data()), kReadOk);
  EXPECT_EQ(textOf(back.host()), "farm<1>");
  EXPECT_EQ(back.port(), 50001);
  EXPECT_EQ(back.id(), 3);
}

TEST(TnDomain, ConstructorsAndDefaults) {
  struct Case {
    TnDomain domain;
    const char* name;
    const char* region;
    int32_t id;
  } cases[] = {
      {TnDomain(), "", "", -1},
      {TnDomain("d"), "d", "", -1},
      {TnDomain("d", 4), "d", "", 4},
      {TnDomain("d", "r"), "d", "r", -1},
      {TnDomain("d", "r", 6), "d", "r", 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textOf(c.domain.name()), c.name);
    EXPECT_EQ(textOf(c.domain.region()), c.region);
    EXPECT_EQ(c.domain.id(), c.id);
  }
}

TEST(TnDomain, BothFormsKeepEveryField) {
  const TnDomain domain("studio", "east", 12);
  // In the binary form the fields come in the order name, id, region, which is not the
  // constructor's order. The same values must survive both the binary and the text form.
  EXPECT_EQ(packed(domain), hex("00 00 00 01"
                                " 00 01 00 03 00 00 00 06 73 74 75 64 69 6f"  // name
                                " 00 02 00 01 00 00 00 0c"                    // id
                                " 00 03 00 03 00 00 00 04 65 61 73 74"));     // region
  TnDomain fromBinary;
  ASSERT_EQ(readBinary(fromBinary, packed(domain)), kReadOk);
  const TnBytes domainText = domain.toText();
  TnDomain fromText;
  ASSERT_EQ(readText(fromText, domainText.data()), kReadOk);
  for (const TnDomain* back : {&fromBinary, &fromText}) {
    EXPECT_EQ(textOf(back->name()), "studio");
    EXPECT_EQ(textOf(back->region()), "east");
    EXPECT_EQ(back->id(), 12);
  }
}

TEST(TnConfigTypes, FactoryBuildsEachRecord) {
  // Each code must build a record that reports that same typeCode. Code 64 builds the list whose
  // typeName is "host_name_list".
  for (int code : {62, 63, 64}) {
    std::unique_ptr<TnPack> made(createObject(code));
    ASSERT_NE(made, nullptr) << code;
    EXPECT_EQ(made->typeCode(), code);
  }
  TnString name;
  std::unique_ptr<TnPack> list(createObject(64));
  EXPECT_EQ(textOf(list->typeName(name)), "host_name_list");
}

// Appends a heap copy of each name, in order.
TnHostNameList listOf(std::initializer_list<TnHostName> names) {
  TnHostNameList list;
  for (const TnHostName& name : names) list.append(new TnHostName(name));
  return list;
}

// Renders each element as its text, "#" and its id, so comparing lists also compares ids:
// TnHostName("a", 1, 5) gives "a:1#5".
std::vector<std::string> textsOf(const TnHostNameList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.count(); ++i) {
    texts.push_back(textOf(list.at(i)->text()) + "#" + std::to_string(list.at(i)->id()));
  }
  return texts;
}

// Assignment replaces the target's three elements with copies of the source's. Changing and then
// clearing the source afterwards leaves the target as it was. copyItems gives equal texts, and the
// pointer check shows its elements are distinct objects.
TEST(TnHostNameList, CopyReplacesElementsWithIndependentCopies) {
  TnHostNameList source = listOf({TnHostName("a", 1, 5), TnHostName("b", 0, -1)});
  TnHostNameList target = listOf({TnHostName("x"), TnHostName("y"), TnHostName("z")});
  target = source;
  EXPECT_EQ(textsOf(target), (std::vector<std::string>{"a:1#5", "b#-1"}));
  source.at(0)->setHost("changed");
  source.clear();
  EXPECT_EQ(textsOf(target), (std::vector<std::string>{"a:1#5", "b#-1"}));

  TnHostNameList items = listOf({TnHostName("q")});
  items.copyItems(target);
  EXPECT_EQ(textsOf(items), textsOf(target));
  EXPECT_NE(items.at(0), target.at(0));
}

// Assignment and copyItems from the same list must leave its one element intact.
TEST(TnHostNameList, SelfCopyKeepsTheElements) {
  TnHostNameList list = listOf({TnHostName("a", 1, 5)});
  TnHostNameList& same = list;
  list = same;
  list.copyItems(same);
  EXPECT_EQ(textsOf(list), (std::vector<std::string>{"a:1#5"}));
}

TEST(TnHostNameList, BinaryFormRoundTrips) {
  const TnHostNameList list = listOf({TnHostName("a", 1, 5), TnHostName("b")});
  TnHostNameList back;
  ASSERT_EQ(readBinary(back, packed(list)), kReadOk);
  EXPECT_EQ(textsOf(back), textsOf(list));
}

TEST(CurrentUserName, NamesTheEffectiveUser) {
  const TnString name = currentUserName();
  EXPECT_GT(name.length(), 0);
  // Compares against the password entry for the effective user id, not the real user id.
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(textOf(name), entry->pw_name);
}

}  // namespace
