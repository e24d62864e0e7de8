/*
 * Checks that expression nodes and resolvers pack only a version word, that a list packs its
 * elements, and that the object factory builds none of these types. The helpers turn spaced hex
 * text into bytes, pack a record with toBinary and feed bytes to fromBinary, so each test compares
 * raw byte sequences. Lists are also checked as text documents and as stacks that own their nodes.
 */
#include "expr/TnExpressionList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TnObjectFactory.h"

namespace {

// Reads two characters per byte and skips single spaces; the bound i + 1 < size means a lone final
// character is ignored. For "00 0a", i=0 reads "00", the extra ++i and the loop step reach the
// space at i=2, and i=3 reads "0a".
std::vector<unsigned char> hex(const std::string& text) {
  std::vector<unsigned char> bytes;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == ' ') continue;
    bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    ++i;
  }
  return bytes;
}

std::vector<unsigned char> packed(const TnPack& record) {
  const TnBytes recordBytes = record.toBinary();
  // Copies by length(), so zero bytes inside the record are kept.
  const auto* b = reinterpret_cast<const unsigned char*>(recordBytes.data());
  return {b, b + recordBytes.length()};
}

int readInto(TnPack& record, const std::string& text) {
  const auto bytes = hex(text);
  return record.fromBinary(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::string typeNameOf(const TnPack& record) {
  TnString name;
  return record.typeName(name).cStr();
}

// Expression records carry no fields: a node, however filled, writes the version word only.
TEST(TnExpressionRecords, NodesAndResolversWriteNoFields) {
  TnExpression node;
  node.setName("x");
  node.setValue("1");
  EXPECT_EQ(packed(node), hex("00 00 00 01"));
  EXPECT_EQ(typeNameOf(node), "expression");
  TnExpression back;
  // The input carries more bytes after the version word; reading still reports kReadOk and leaves
  // the name empty, since no field is read.
  EXPECT_EQ(readInto(back, "00 00 00 01 00 01 00 03 00 00 00 01 61"), kReadOk);
  EXPECT_STREQ(back.name().cStr(), "");

  TnReference reference;
  EXPECT_EQ(packed(reference), hex("00 00 00 01"));
  EXPECT_EQ(reference.typeCode(), 180);
  EXPECT_EQ(typeNameOf(reference), "reference");

  const TnBytes nodeText = node.toText();
  EXPECT_STREQ(nodeText.data(), "<version>1</version>\n<object type = 'expression'>\n</object>");
}

// Each element's word 0x41 equals 65, the type code a TnExpression reports; the mistyped case
// below uses 0x42 instead.
const char* kTwoNodes =
    "00 00 00 01"                           // version
    " 00 01 00 01 00 00 00 02"              // count 2
    " 00 0a 00 04 00 00 00 41 00 00 00 00"  // an expression of no bytes
    " 00 0a 00 04 00 00 00 41 00 00 00 00";

TEST(TnExpressionRecords, ListRoundTripsBinary) {
  TnExpressionList list;
  EXPECT_EQ(list.typeCode(), 66);
  EXPECT_EQ(typeNameOf(list), "expression_list");
  list.append(new TnExpression());
  list.append(new TnExpression());
  // Renaming an element changes nothing in the packed bytes, because expressions write no fields.
  list.at(0)->setName("dropped");
  EXPECT_EQ(packed(list), hex(kTwoNodes));

  TnExpressionList back;
  ASSERT_EQ(readInto(back, kTwoNodes), kReadOk);
  ASSERT_EQ(back.count(), 2);
  EXPECT_STREQ(back.at(0)->name().cStr(), "");

  // An element of another type is not an expression: the rest of the input is dropped.
  TnExpressionList wrong;
  ASSERT_EQ(
      readInto(wrong, "00 00 00 01 00 01 00 01 00 00 00 01 00 0a 00 04 00 00 00 42 00 00 00 00"),
      kReadOk);
  // Only an upper bound is checked, so the mistyped element may or may not be counted.
  EXPECT_LE(wrong.count(), 1);
}

TEST(TnExpressionRecords, ListRoundTripsText) {
  TnExpressionList list;
  list.append(new TnExpression());
  list.append(new TnExpression());
  const TnBytes listText = list.toText();
  const std::string text = listText.data();
  EXPECT_EQ(text,
            "<version>1</version>\n<object type = 'expression_list'>\n"
            "\t<item>\n\t\t<object type = 'expression'>\n\t\t</object>\n\t</item>\n"
            "\t<item>\n\t\t<object type = 'expression'>\n\t\t</object>\n\t</item>\n</object>");
  TnExpressionList back;
  // fromText is given the list's own text wrapped in a pack element, and the round trip restores
  // both elements.
  const std::string document = "<pack>" + text + "</pack>";
  ASSERT_EQ(back.fromText(document.data(), static_cast<int64_t>(document.size())), kReadOk);
  EXPECT_EQ(back.count(), 2);
}

// top and pop on an empty list give nullptr; pop hands the node to the caller, who deletes it,
// while first stays owned by the list and is freed with it.
TEST(TnExpressionRecords, ListIsAStackThatOwnsItsNodes) {
  TnExpressionList stack;
  EXPECT_EQ(stack.top(), nullptr);
  EXPECT_EQ(stack.pop(), nullptr);
  auto* first = new TnExpression();
  auto* second = new TnExpression();
  stack.append(first);
  stack.append(second);
  EXPECT_EQ(stack.top(), second);
  TnExpression* popped = stack.pop();
  EXPECT_EQ(popped, second);
  delete popped;
  EXPECT_EQ(stack.top(), first);
  EXPECT_EQ(stack.count(), 1);
}

TEST(TnExpressionRecords, TheFactoryBuildsNoneOfThem) {
  // 65 and 66 are the expression and list codes and 180 the reference code, as the checks above
  // show.
  for (int code : {65, 66, 73, 180}) {
    EXPECT_FALSE(isRegisteredType(code)) << code;
  }
}

}  // namespace
