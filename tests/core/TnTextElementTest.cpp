#include "core/TnTextElement.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char* kAbsent = "<absent>";

std::string valueOf(TnTextElement* element, const char* name) {
  const std::optional<std::string_view> value = element->findValue(name);
  return value ? std::string(*value) : kAbsent;
}

TnTextTree::Parse parse(TnTextTree& tree, const std::string& text) {
  return tree.parse(text.data(), static_cast<int64_t>(text.size()));
}

TEST(TnTextTree, NumbersRepeatedNamesPerElementAndKind) {
  struct Lookup {
    const char* object;  // read inside this nested element of the root, or in the root itself
    const char* name;
    const char* value;
  };
  struct Case {
    const char* text;
    std::vector<Lookup> lookups;
  } cases[] = {
      {"<item>a</item><item>b</item><item>c</item>",
       {{"", "item", "a"}, {"", "item1", "b"}, {"", "item2", "c"}, {"", "item3", kAbsent}}},
      // A literal name takes its place, and the numbering goes past it.
      {"<item>a</item><item1>b</item1><item>c</item>",
       {{"", "item", "a"}, {"", "item1", "b"}, {"", "item2", "c"}}},
      {"<item1>x</item1><item1>y</item1>", {{"", "item1", "x"}, {"", "item11", "y"}}},
      // Values and nested elements are numbered apart: the second "a" holds an object under
      // "a" and its empty text under "a1".
      {"<a>v</a><a><object><b>1</b></object></a>",
       {{"", "a", "v"}, {"", "a1", ""}, {"a", "b", "1"}}},
      // Names used inside a nested element neither count for the element around it nor are
      // counted by it.
      {"<item>a</item><item>a2</item><x><object><item>i</item><item>i1</item><item>i2</item>"
       "</object></x><item>b</item>",
       {{"", "item2", "b"}, {"", "item3", kAbsent}, {"x", "item", "i"}, {"x", "item2", "i2"}}},
      // The text on both sides of a nested object is the field's value.
      {"<inner> l <object><v>1</v></object> r </inner>",
       {{"", "inner", " l  r "}, {"inner", "v", "1"}}},
      // Once a scalar closes, the text up to the next tag belongs to the name after a scalar.
      {"<a><b>x</b>tail</a>",
       {{"", "b", "x"}, {"", TnTextTree::kAfterScalar, "tail"}, {"", "a", kAbsent}}},
  };
  for (const Case& c : cases) {
    TnTextTree tree;
    ASSERT_EQ(parse(tree, std::string("<pack>") + c.text + "</pack>"), TnTextTree::Parse::kParsed)
        << c.text;
    for (const Lookup& lookup : c.lookups) {
      TnTextElement* element = tree.root();
      if (*lookup.object != '\0') element = element->findObject(lookup.object);
      ASSERT_NE(element, nullptr) << c.text << " " << lookup.object;
      EXPECT_EQ(valueOf(element, lookup.name), lookup.value) << c.text << " " << lookup.name;
    }
  }
}

// A long list is searched through placements rather than field by field; lookups in any order,
// and of names it lacks, give the same answers as in a short one.
TEST(TnTextTree, FindsFieldsOfALongElementInAnyOrder) {
  std::string text = "<pack>";
  for (int i = 0; i < 100; ++i) text += "<item>" + std::to_string(i) + "</item>";
  text += "<list><object><v>in</v></object></list><other>o</other></pack>";
  TnTextTree tree;
  ASSERT_EQ(parse(tree, text), TnTextTree::Parse::kParsed);
  TnTextElement* root = tree.root();
  for (int i : {57, 3, 99, 0, 58}) {
    const std::string name = i == 0 ? "item" : "item" + std::to_string(i);
    EXPECT_EQ(valueOf(root, name.c_str()), std::to_string(i));
  }
  EXPECT_EQ(valueOf(root, "item100"), kAbsent);
  EXPECT_EQ(valueOf(root, "v"), kAbsent);
  EXPECT_EQ(root->findObject("item5"), nullptr);
  EXPECT_TRUE(root->holds("list"));
  EXPECT_FALSE(root->holds("lists"));
  ASSERT_NE(root->findObject("list"), nullptr);
  EXPECT_EQ(valueOf(root->findObject("list"), "v"), "in");
  EXPECT_EQ(valueOf(root, "other"), "o");
  const std::optional<std::string_view> value = root->findValue("item42");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->data()[value->size()], '\0');
}

TEST(TnTextTree, ParseResults) {
  struct Case {
    const char* text;
    TnTextTree::Parse result;
  } cases[] = {
      {"<pack><a>1</a></pack>", TnTextTree::Parse::kParsed},
      {"<pack><a>1</pack>", TnTextTree::Parse::kMalformed},
      {"", TnTextTree::Parse::kMalformed},
  };
  for (const Case& c : cases) {
    TnTextTree tree;
    EXPECT_EQ(parse(tree, c.text), c.result) << c.text;
  }
  TnTextTree missing;
  EXPECT_EQ(missing.parse(nullptr, 0), TnTextTree::Parse::kMalformed);
  TnTextTree negative;
  EXPECT_EQ(negative.parse("<a/>", -1), TnTextTree::Parse::kMalformed);

  // The root and kMaxObjectDepth objects may be open at once, one more is refused.
  for (const std::size_t depth : {TnTextTree::kMaxObjectDepth, TnTextTree::kMaxObjectDepth + 1}) {
    std::string nested = "<pack>";
    for (std::size_t i = 0; i < depth; ++i) nested += "<object>";
    for (std::size_t i = 0; i < depth; ++i) nested += "</object>";
    nested += "</pack>";
    TnTextTree tree;
    EXPECT_EQ(parse(tree, nested), depth == TnTextTree::kMaxObjectDepth
                                       ? TnTextTree::Parse::kParsed
                                       : TnTextTree::Parse::kMalformed);
  }
}

// The text form never declares a document type. One with entities in it once expanded 1 MB of
// text into a 100 MB value; now the declaration itself is refused, before any of it is read.
TEST(TnTextTree, RefusesADocumentTypeBeforeExpandingAnything) {
  std::string entities = "<!DOCTYPE pack [<!ENTITY a \"" + std::string(1000, 'a') + "\">";
  entities += "<!ENTITY b \"" + std::string("&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;") + "\">]>";
  const std::string cases[] = {
      entities + "<pack><version>1</version><v>&b;&b;&b;</v></pack>",
      "<!DOCTYPE pack><pack><version>1</version></pack>",
      "<?xml version='1.0'?>\n<!DOCTYPE pack SYSTEM 'pack.dtd'><pack/>",
  };
  for (const std::string& text : cases) {
    TnTextTree tree;
    EXPECT_EQ(parse(tree, text), TnTextTree::Parse::kDocumentType) << text.substr(0, 60);
  }
}

// FNV-1a over 32 bits, the hash the tree once gave names. The low bits of each step follow from
// the low bits before it alone, so two pieces that lead from one state to states that agree in
// the low bits can be swapped for each other: n such pairs, found one after the other, make 2^n
// names whose hashes all agree in the low 22 bits, which picked their slot in any table of up to
// four million.
uint32_t fnvStep(uint32_t state, const std::string& bytes) {
  for (const char c : bytes) state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
  return state;
}

std::vector<std::string> namesCollidingUnderFnv(int pairs) {
  constexpr uint32_t kLowBits = (1u << 22) - 1;
  std::vector<std::string> names{""};
  uint32_t state = 2166136261u;
  for (int pair = 0; pair < pairs; ++pair) {
    std::unordered_map<uint32_t, std::string> seen;
    std::string piece;
    for (int n = 0;; ++n) {
      piece.clear();
      for (int digit = 0, rest = n; digit < 4; ++digit, rest /= 26) piece += char('a' + rest % 26);
      const auto [found, fresh] = seen.emplace(fnvStep(state, piece) & kLowBits, piece);
      if (!fresh) break;
    }
    const std::string other = seen[fnvStep(state, piece) & kLowBits];
    std::vector<std::string> longer;
    for (const std::string& name : names) {
      longer.push_back(name + piece);
      longer.push_back(name + other);
    }
    names.swap(longer);
    state = fnvStep(state, piece);
  }
  return names;
}

// Element names come from the document: names built to share one slot under the old hash once
// made parsing quadratic (100,000 of them took 16 s). Under the keyed hash they cost a few
// slots each, like any other names.
TEST(TnTextTree, NamesBuiltToCollideCostAFewSlotsEach) {
  const std::vector<std::string> names = namesCollidingUnderFnv(14);
  ASSERT_EQ(names.size(), 16384u);
  const uint32_t slot = fnvStep(2166136261u, names.front()) & ((1u << 22) - 1);
  for (const std::string& name : names) {
    ASSERT_EQ(fnvStep(2166136261u, name) & ((1u << 22) - 1), slot) << name;
  }
  std::string text = "<pack><version>1</version><object>";
  for (const std::string& name : names) text += "<" + name + ">v</" + name + ">";
  text += "</object></pack>";
  TnTextTree tree;
  ASSERT_EQ(parse(tree, text), TnTextTree::Parse::kParsed);
  EXPECT_LT(tree.work(), 8 * names.size());
  TnTextElement* record = tree.root()->findObject(TnTextTree::kAfterScalar);
  ASSERT_NE(record, nullptr);
  for (const std::string& name : names) ASSERT_EQ(valueOf(record, name.c_str()), "v") << name;
}

// The text of a field around the objects inside it is its value. Each object used to move what
// the field had collected so far aside and back: a long text followed by many small objects
// cost their product.
TEST(TnTextTree, TextAroundManyObjectsMovesOnce) {
  const std::string before(100000, 'a');
  std::string text = "<pack><version>1</version><object><x>" + before;
  for (int i = 0; i < 2000; ++i) text += "<object/>b";
  text += "</x></object></pack>";
  TnTextTree tree;
  ASSERT_EQ(parse(tree, text), TnTextTree::Parse::kParsed);
  EXPECT_LT(tree.work(), 4 * text.size());
  TnTextElement* record = tree.root()->findObject(TnTextTree::kAfterScalar);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(valueOf(record, "x"), before + std::string(2000, 'b'));
  EXPECT_NE(record->findObject("x1999"), nullptr);
}

}  // namespace
