#include "core/TnList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/TnRecord.h"
#include "core/TnStringList.h"
#include "core/TnTextElement.h"
#include "core/TnTextReader.h"
#include "support/TnFormTesting.h"

namespace {

struct TnTag : TnRecord<TnTag> {
  static constexpr int kTypeCode = 910;
  static constexpr const char* kTypeName = "tag";
  static constexpr auto fields() { return std::tuple{tnField(1, "label", &TnTag::label)}; }
  TnString label;
};

struct TnTagList : TnTypedList<TnTagList, TnTag> {
  static constexpr int kTypeCode = 911;
  static constexpr const char* kTypeName = "tag_list";
};

// A record whose elements cost a lot of memory for a few bytes of text, so that a short list
// reaches the memory a document may make.
struct TnBulky : TnRecord<TnBulky> {
  static constexpr int kTypeCode = 912;
  static constexpr const char* kTypeName = "bulky";
  static constexpr auto fields() { return std::tuple{tnField(1, "label", &TnBulky::label)}; }
  TnString label;
  char ballast[4000] = {};
};

struct TnBulkyList : TnTypedList<TnBulkyList, TnBulky> {
  static constexpr int kTypeCode = 913;
  static constexpr const char* kTypeName = "bulky_list";
};

TnStringList strings(std::initializer_list<const char*> texts) {
  TnStringList list;
  for (const char* t : texts) list.append(new TnString(t));
  return list;
}

std::string joined(const TnStringList& list) { return list.joinStrings("|").cStr(); }

TEST(TnBaseList, GrowsToTwicePlusOneAndKeepsItsArray) {
  TnStringList list;
  std::vector<int> capacities;
  for (int i = 0; i < 8; ++i) {
    list.append(new TnString("x"));
    capacities.push_back(list.capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{1, 3, 3, 7, 7, 7, 7, 15}));
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.capacity(), 15);
}

TEST(TnBaseList, ReserveGrowsOnceAndAppendsPastItGrowAsUsual) {
  TnStringList list = strings({"a", "b", "c"});
  delete list.listNext();
  ASSERT_TRUE(list.reserve(10));
  EXPECT_EQ(list.capacity(), 11);  // the slot given up by listNext still counts
  EXPECT_TRUE(list.reserve(4));
  EXPECT_EQ(list.capacity(), 11);
  while (list.count() < 10) list.append(new TnString("x"));
  EXPECT_EQ(list.capacity(), 11);
  list.append(new TnString("y"));
  EXPECT_EQ(list.capacity(), 23);
  EXPECT_EQ(joined(list), "b|c|x|x|x|x|x|x|x|x|y");
  EXPECT_FALSE(list.reserve(int64_t{INT32_MAX} + 1));
  EXPECT_EQ(list.count(), 11);
}

TEST(TnBaseList, PositionsAndOwnership) {
  TnStringList list = strings({"a", "b", "c"});
  EXPECT_EQ(list.at(-1), nullptr);
  EXPECT_EQ(list.at(3), nullptr);
  EXPECT_STREQ(list.at(2)->cStr(), "c");
  TnString* taken = list.takeAt(1);
  EXPECT_STREQ(taken->cStr(), "b");
  delete taken;
  EXPECT_EQ(joined(list), "a|c");
  EXPECT_EQ(list.takeAt(2), nullptr);

  TnStringList queue = strings({"1", "2", "3"});
  std::string order;
  while (TnString* next = queue.listNext()) {
    order += next->cStr();
    EXPECT_EQ(queue.count(), 3 - static_cast<int>(order.size()));
    delete next;
  }
  EXPECT_EQ(order, "123");
  EXPECT_EQ(queue.listNext(), nullptr);
  queue.append(new TnString("4"));
  EXPECT_STREQ(queue.at(0)->cStr(), "4");

  TnString kept("k");
  TnStringList borrowed;
  borrowed.append(&kept);
  borrowed.releaseAll();
  EXPECT_EQ(borrowed.count(), 0);
}

TEST(TnBaseList, StackTopAndPop) {
  TnStringList stack;
  EXPECT_EQ(stack.top(), nullptr);
  EXPECT_EQ(stack.pop(), nullptr);
  stack.append(new TnString("a"));
  stack.append(new TnString("b"));
  EXPECT_STREQ(stack.top()->cStr(), "b");
  TnString* popped = stack.pop();
  EXPECT_STREQ(popped->cStr(), "b");
  delete popped;
  EXPECT_STREQ(stack.top()->cStr(), "a");
}

TEST(TnBaseList, CopyTakeAndJoin) {
  TnStringList source = strings({"x", "y", "z"});
  TnStringList copy;
  EXPECT_EQ(copy.copyFrom(source), 3);
  EXPECT_EQ(joined(copy), "x|y|z");
  EXPECT_NE(copy.at(0), source.at(0));
  TnStringList taker;
  taker.takeFrom(source);
  EXPECT_EQ(source.count(), 0);
  EXPECT_EQ(joined(taker), "x|y|z");
  EXPECT_EQ(taker.joinStrings(",").length(), 5);
  EXPECT_EQ(joined(TnStringList()), "");
  EXPECT_EQ(joined(strings({"one"})), "one");
}

TEST(TnStringList, SortsEmptyFirstAndByBytes) {
  struct Case {
    std::initializer_list<const char*> in;
    const char* out;
  } cases[] = {
      {{"b", "", "a"}, "|a|b"},
      {{"b", "a", "c", "a", "B"}, "B|a|a|b|c"},
      {{"\xe9", "z"}, "z|\xe9"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    TnStringList list = strings(c.in);
    list.sort();
    EXPECT_EQ(joined(list), c.out);
  }
  // Long sorted and reversed runs sort without deep recursion.
  TnStringList many;
  for (int i = 200000; i > 0; --i) many.append(new TnString(std::to_string(i % 1000).c_str()));
  many.sort();
  for (int i = 1; i < many.count(); ++i) ASSERT_LE(compareStrings(many.at(i - 1), many.at(i)), 0);
}

TEST(TnListBinary, StringListBytes) {
  EXPECT_EQ(packed(strings({"a", "bc"})),
            hex("00 00 00 01 00 01 00 01 00 00 00 02 00 0a 00 03 00 00 00 01 61"
                " 00 0a 00 03 00 00 00 02 62 63"));
  EXPECT_EQ(packed(strings({""})),
            hex("00 00 00 01 00 01 00 01 00 00 00 01 00 0a 00 03 00 00 00 00"));
  EXPECT_EQ(packed(TnStringList()), hex("00 00 00 01 00 01 00 01 00 00 00 00"));
}

TEST(TnListBinary, EveryFieldAfterAPositiveCountIsAnElement) {
  const std::string s = " 00 0a 00 03 00 00 00 01 73";
  struct Case {
    std::string fields;
    const char* expected;
  } cases[] = {
      {"00 01 00 01 00 00 00 03" + s + s + s + s + s, "s|s|s|s|s"},
      {"00 01 00 01 00 00 00 03" + s + s, "s|s"},
      {"00 01 00 01 00 00 00 00" + s + s, ""},
      {"00 01 00 01 7f ff ff ff" + s, "s"},
      {"00 01 00 01 00 00 00 02 00 0b 00 01 00 00 00 05" + s, "|s"},
  };
  for (const auto& c : cases) {
    TnStringList list;
    ASSERT_EQ(readBinary(list, "00 00 00 01 " + c.fields), kReadOk);
    EXPECT_EQ(joined(list), c.expected) << c.fields;
  }
}

TEST(TnListBinary, RecordListStopsAtAnElementOfAnotherType) {
  TnTagList list;
  for (const char* label : {"a", "b", "c"}) {
    auto* tag = new TnTag();
    tag->label = label;
    list.append(tag);
  }
  auto bytes = packed(list);
  TnTagList back;
  ASSERT_EQ(back.fromBinary(bytes.data(), static_cast<int64_t>(bytes.size())), kReadOk);
  ASSERT_EQ(back.count(), 3);
  EXPECT_STREQ(back.at(2)->label.cStr(), "c");

  // The second element's type code is changed: it stays default and ends the list.
  const size_t secondType = 4 + 8 + 4 + 4 + 4 + 9 + 4;
  bytes[secondType + 3] ^= 1;
  TnTagList cut;
  ASSERT_EQ(cut.fromBinary(bytes.data(), static_cast<int64_t>(bytes.size())), kReadOk);
  ASSERT_EQ(cut.count(), 2);
  EXPECT_STREQ(cut.at(0)->label.cStr(), "a");
  EXPECT_STREQ(cut.at(1)->label.cStr(), "");
}

TEST(TnListText, ItemsRoundTripInOrder) {
  TnStringList list = strings({"x", "", "z<"});
  const TnBytes listText = list.toText();
  EXPECT_STREQ(listText.data(),
               "<version>1</version>\n<object type = 'string_list'>\n\t<item>x</item>\n"
               "\t<item></item>\n\t<item>z&lt;</item>\n</object>");
  TnStringList back;
  ASSERT_EQ(readText(back, std::string("<pack>\n") + listText.data() + "\n</pack>"), kReadOk);
  EXPECT_EQ(joined(back), "x||z<");

  TnTagList tags;
  tags.append(new TnTag());
  tags.at(0)->label = "t";
  const TnBytes tagsText = tags.toText();
  TnTagList tagsBack;
  ASSERT_EQ(readText(tagsBack, std::string("<pack>") + tagsText.data() + "</pack>"), kReadOk);
  ASSERT_EQ(tagsBack.count(), 1);
  EXPECT_STREQ(tagsBack.at(0)->label.cStr(), "t");
}

TEST(TnListText, AGapInTheNumberingEndsTheList) {
  TnStringList list;
  ASSERT_EQ(readText(list,
                     "<pack><version>1</version><object><item>a</item><item1>b</item1>"
                     "<item3>d</item3></object></pack>"),
            kReadOk);
  EXPECT_EQ(joined(list), "a|b");
}

// A list of records reads its elements while the text is parsed. It must read what reading the
// whole tree afterwards reads: the same elements, results and allowance, whatever the document.
template <class List, class Element>
void expectReadAheadAsAfterwards(const std::string& text, int result, int count) {
  List ahead;
  List afterwards;
  ahead.append(new Element());
  afterwards.append(new Element());
  EXPECT_EQ(readText(ahead, text), result) << text.substr(0, 120);
  EXPECT_EQ(readTextFromWholeTree(afterwards, text), result) << text.substr(0, 120);
  EXPECT_EQ(ahead.count(), count) << text.substr(0, 120);
  EXPECT_EQ(packed(ahead), packed(afterwards)) << text.substr(0, 120);
}

std::string tagItems(int count, const std::string& name = "item") {
  std::string items;
  for (int i = 0; i < count; ++i) {
    items += "<" + name + "><object type='tag'><label>" + std::to_string(i) +
             "</label></object></" + name + ">";
  }
  return items;
}

TEST(TnListText, ElementsReadAheadAreTheElementsReadAfterwards) {
  const std::string head = "<pack><version>1</version><object type='tag_list'>";
  const std::string tail = "</object></pack>";
  struct Case {
    std::string text;
    int result;
    int count;  // with the element held before
  } cases[] = {
      {head + tagItems(3) + tail, kReadOk, 4},
      // Numbered by hand, out of order, with a gap, or as values: the names decide.
      {head + "<item1><object><label>b</label></object></item1>" + tagItems(2) + tail, kReadOk, 4},
      {head + tagItems(2) + "<item3><object><label>d</label></object></item3>" + tail, kReadOk, 3},
      {head + tagItems(1) + "<item>v</item>" + tagItems(1) + tail, kReadOk, 4},
      // A field the first element leaves out is read in the elements after it.
      {head + "<item><object/></item><item><object><label>b</label></object></item>" + tail,
       kReadOk, 3},
      // Objects under other names, nested fields and objects inside an element.
      {head + tagItems(1, "other") + "<item><a><object><label>x</label></object></a></item>" +
           "<item><object><label>y<b>z</b></label><object/></object></item>" + tail,
       kReadOk, 2},
      // The list is the record stored after the version only.
      {"<pack><object type='tag_list'>" + tagItems(2) + "</object><version>1</version></pack>",
       kReadOk, 1},
      {head + tagItems(2) + "</object><object>" + tagItems(2) + tail, kReadOk, 3},
      // Nothing goes into the list from a document that does not read.
      {"<pack><version>2</version><object>" + tagItems(2) + tail, kReadWrongVersion, 1},
      {head + tagItems(2) + "<item><object>" + tail, kReadMalformedText, 1},
  };
  for (const Case& c : cases) {
    expectReadAheadAsAfterwards<TnTagList, TnTag>(c.text, c.result, c.count);
  }

  // Each bulky element takes about 4 KB of the 1 MiB a short document may make: 100 fit even
  // when charged twice over, as reading ahead charges them; 230 fit once but not twice; 300 do
  // not fit, and the list holds what fitted.
  const auto bulky = [](int count) {
    std::string text = "<pack><version>1</version><object type='bulky_list'>";
    for (int i = 0; i < count; ++i) {
      text += "<item><object type='bulky'><label>b</label></object></item>";
    }
    return text + "</object></pack>";
  };
  const int fitting = static_cast<int>(kReadMemoryFloor / TnList<TnBulky>::kElementMemory);
  ASSERT_LT(fitting, 300);
  expectReadAheadAsAfterwards<TnBulkyList, TnBulky>(bulky(100), kReadOk, 101);
  expectReadAheadAsAfterwards<TnBulkyList, TnBulky>(bulky(230), kReadOk, 231);
  expectReadAheadAsAfterwards<TnBulkyList, TnBulky>(bulky(300), kReadOverMemoryBound, fitting + 1);
}

// Reading an element ahead may index its fields for lookups, and drops the index with the
// element. Dropping once copied the whole index, grown for the largest element so far, for every
// element after it: one large element followed by many small ones cost their product.
TEST(TnListText, ElementsReadAheadAfterALargeOneCostTheirOwnSize) {
  const auto fields = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "<f" + std::to_string(i) + "/>";
    return text;
  };
  std::string text = "<pack><version>1</version><object type='tag_list'><item><object>" +
                     fields(100000) + "<label>large</label></object></item>";
  const std::string small = "<item><object>" + fields(40) + "</object></item>";
  for (int i = 0; i < 2000; ++i) text += small;
  text += "</object></pack>";

  TnTagList list;
  TnTextTree tree;
  ASSERT_EQ(tree.parseReadingItems(text.data(), static_cast<int64_t>(text.size()), list,
                                   list.textItemCharge()),
            TnTextTree::Parse::kParsed);
  EXPECT_LT(tree.work(), 4 * text.size());
  ASSERT_EQ(readText(list, text), kReadOk);
  ASSERT_EQ(list.count(), 2001);
  EXPECT_STREQ(list.at(0)->label.cStr(), "large");
  EXPECT_STREQ(list.at(2000)->label.cStr(), "");
}

}  // namespace
