/*
 * Builds TnExpression trees by hand and checks how they evaluate, test truth, collect names, print
 * and manage their resolver. A leaf's value comes from one of four sources in a fixed order of
 * preference, operator nodes combine their children right side first, and each node holds one
 * counted reference on a shared TnReference that is deleted when its last holder lets go. The last
 * tests build trees far beyond kMaxDepth to show that walks stop at the limit and deletion does
 * not recurse.
 */
#include "expr/TnExpression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

namespace {

TnExpression* leaf(const char* name) {
  auto* node = new TnExpression();
  node->setName(name);
  return node;
}

// The node takes the children: deleting it deletes them, as the resolver counts below show.
TnExpression* op(const char* token, TnExpression* left, TnExpression* right) {
  auto* node = new TnExpression();
  node->setToken(token);
  node->setLeft(left);
  node->setRight(right);
  return node;
}

std::string evaluated(const TnExpression& tree) {
  TnExpressionValue out{TnString("unchanged")};
  tree.evaluate(out);
  return out.toText().cStr();
}

std::string names(const TnExpression& tree) {
  TnStringList list;
  tree.collectNames(list);
  return list.joinStrings(",").cStr();
}

// A resolver from a table, which counts the resolvers alive so tests can see deletion.
class TableResolver : public TnReference {
 public:
  // Tests that read alive reset it first, since every test in the file shares it.
  static inline int alive = 0;
  explicit TableResolver(std::map<std::string, std::string> values) : values_(std::move(values)) {
    ++alive;
  }
  ~TableResolver() override { --alive; }
  // A missing name leaves out untouched; isTrue needs the name present with any value other than
  // "0", and exists asks only whether the name is a key.
  void value(const TnString& name, TnString& out) override {
    auto it = values_.find(name.cStr());
    if (it != values_.end()) out = it->second.c_str();
  }
  bool isTrue(const TnString& name) override {
    auto it = values_.find(name.cStr());
    return it != values_.end() && it->second != "0";
  }
  bool exists(const TnString& name) override { return values_.count(name.cStr()) > 0; }

 private:
  std::map<std::string, std::string> values_;
};

TableResolver* tableResolver(std::map<std::string, std::string> values) {
  return new TableResolver(std::move(values));
}

TEST(TnExpression, FreshNodeComputesNothing) {
  TnExpression node;
  // With no name and no token a node writes nothing, so the sentinel survives, and test still
  // reports true.
  EXPECT_EQ(evaluated(node), "unchanged");
  EXPECT_TRUE(node.test());
  EXPECT_EQ(node.typeCode(), 65);
  EXPECT_EQ(node.resolver(), nullptr);
}

TEST(TnExpression, LeafValuePrefersFixedValueThenResolverThenCallbackThenName) {
  TnExpression node;
  node.setName("7");
  // Each later step adds a source of higher preference: the name, then the callback, then the
  // resolver, whose 2.5 is read as a float and prints as 2.500000, and last the fixed value.
  EXPECT_EQ(evaluated(node), "7");

  node.setValueCallback([](const TnString&, TnString& out) { out = "from callback"; });
  EXPECT_EQ(evaluated(node), "from callback");

  node.setResolver(tableResolver({{"7", "2.5"}}));
  EXPECT_EQ(evaluated(node), "2.500000");

  node.setValue("abc");
  EXPECT_EQ(evaluated(node), "abc");
}

TEST(TnExpression, OperatorNodes) {
  std::unique_ptr<TnExpression> minus(op("-", leaf("5"), leaf("3")));
  EXPECT_EQ(evaluated(*minus), "2");

  std::unique_ptr<TnExpression> notZero(op("not", nullptr, leaf("0")));
  EXPECT_EQ(evaluated(*notZero), "1");

  // "not" reads its right child only; a binary node needs both.
  std::unique_ptr<TnExpression> notLeft(op("not", leaf("0"), nullptr));
  EXPECT_EQ(evaluated(*notLeft), "unchanged");
  std::unique_ptr<TnExpression> plusRight(op("+", nullptr, leaf("1")));
  EXPECT_EQ(evaluated(*plusRight), "unchanged");
  // -- uses only its right child, so the left 9 is ignored and 4 becomes -4.
  std::unique_ptr<TnExpression> negate(op("--", leaf("9"), leaf("4")));
  EXPECT_EQ(evaluated(*negate), "-4");
}

TEST(TnExpression, EvaluatesRightSubtreeFirst) {
  static std::string order;
  order.clear();
  std::unique_ptr<TnExpression> tree(op("+", leaf("a"), leaf("b")));
  // Set on the root after the tree is built, the callback still serves both leaves, and the
  // recorded order shows b asked before a.
  tree->setValueCallback([](const TnString& name, TnString& out) {
    order += name.cStr();
    out = "1";
  });
  EXPECT_EQ(evaluated(*tree), "2");
  EXPECT_EQ(order, "ba");
}

TEST(TnExpression, TestWalksLeavesWithoutApplyingOperators) {
  // test ignores the operators: || over yes and no is false, not over yes is true, and in fixed
  // the value 1 satisfies the left leaf without asking the callback.
  std::unique_ptr<TnExpression> both(op("||", leaf("yes"), leaf("no")));
  std::unique_ptr<TnExpression> negated(op("not", nullptr, leaf("yes")));
  std::unique_ptr<TnExpression> fixed(op("&&", leaf("no"), leaf("yes")));
  fixed->left()->setValue("1");

  auto truth = [](const TnString& name) { return name == "yes"; };
  for (TnExpression* tree : {both.get(), negated.get(), fixed.get()}) tree->setTestCallback(truth);
  EXPECT_FALSE(both->test());
  EXPECT_TRUE(negated->test());
  EXPECT_TRUE(fixed->test());
  both->left()->setName("yes");
  both->right()->setName("yes");
  EXPECT_TRUE(both->test());

  // With a resolver the callback is not asked.
  both->setResolver(tableResolver({{"yes", "0"}}));
  // The table maps yes to "0", which isTrue reports as false.
  EXPECT_FALSE(both->test());
}

TEST(TnExpression, BaseResolverStandsNamesForThemselves) {
  std::unique_ptr<TnExpression> tree(op("+", leaf("blehx"), op("*", leaf("2"), leaf("abc"))));
  tree->setResolver(new TnReference());
  // The base resolver returns each name as its value, so 2 stays an integer and abc a string; its
  // isTrue lets test pass, and only blehx is collected.
  EXPECT_EQ(evaluated(*tree->right()->left()), "2");
  EXPECT_EQ(evaluated(*tree->right()->right()), "abc");
  EXPECT_TRUE(tree->test());
  EXPECT_EQ(names(*tree), "blehx");
}

TEST(TnExpression, CollectNamesRightFirstWithRepeats) {
  std::unique_ptr<TnExpression> tree(
      op("+", op("-", leaf("a"), leaf("b")), op("not", leaf("c"), leaf("a"))));
  // Right subtree first: not gives its right a, then - gives b before a, making a,b,a.
  tree->setResolver(tableResolver({{"a", "1"}, {"b", "2"}, {"c", "3"}}));
  // "not" skips its left child.
  EXPECT_EQ(names(*tree), "a,b,a");

  // Without a resolver at the root nothing is collected, whatever lower nodes hold.
  std::unique_ptr<TnExpression> partial(op("+", leaf("a"), leaf("b")));
  partial->right()->setResolver(tableResolver({{"b", "2"}}));
  EXPECT_EQ(names(*partial), "");
  // Asked directly, the node with its own resolver reports its name.
  EXPECT_EQ(names(*partial->right()), "b");
}

TEST(TnExpression, DumpPrintsOneNodeALine) {
  std::unique_ptr<TnExpression> tree(op("+", leaf("a"), op("*", leaf("b"), nullptr)));
  testing::internal::CaptureStdout();
  // Each level adds two spaces and null children print nothing; dump(3) uses the given indent as
  // it is, giving three spaces.
  tree->dump(0);
  tree->left()->dump(3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "+\n  a\n  *\n    b\n   a\n");
}

TEST(TnExpression, ResolverIsCountedPerNodeAndDeletedWithTheLastOne) {
  TableResolver::alive = 0;
  auto* resolver = tableResolver({});
  auto* tree = op("+", op("-", leaf("a"), leaf("b")), leaf("c"));
  tree->setResolver(resolver);
  // One reference per node for five nodes; setting the same resolver again leaves the count at
  // five.
  EXPECT_EQ(resolver->refCount(), 5);
  tree->setResolver(resolver);
  EXPECT_EQ(resolver->refCount(), 5);

  // takeRight detaches c with its reference, so deleting the rest drops four references and the
  // resolver lives until kept is deleted.
  TnExpression* kept = tree->takeRight();
  delete tree;
  EXPECT_EQ(resolver->refCount(), 1);
  EXPECT_EQ(TableResolver::alive, 1);
  delete kept;
  EXPECT_EQ(TableResolver::alive, 0);
}

TEST(TnExpression, ReplacingTheResolverReleasesTheOldOne) {
  TableResolver::alive = 0;
  std::unique_ptr<TnExpression> tree(op("+", leaf("a"), leaf("b")));
  tree->setResolver(tableResolver({}));
  auto* second = tableResolver({});
  tree->setResolver(second);
  EXPECT_EQ(TableResolver::alive, 1);
  // The first resolver was released by all three nodes and deleted; the second holds one reference
  // per node, and nullptr releases those and deletes it as well.
  EXPECT_EQ(second->refCount(), 3);
  tree->setResolver(nullptr);
  EXPECT_EQ(TableResolver::alive, 0);
}

TEST(TnExpression, ReferenceCopiesStartUncounted) {
  TnReference a;
  a.addRef();
  a.addRef();
  // A copy starts with count 0 and assignment keeps the target's own count, so b stays at 1; the
  // base value echoes the name, isTrue answers true for any name, and exists differs between ble
  // and xblehy.
  TnReference b(a);
  EXPECT_EQ(b.refCount(), 0);
  b.addRef();
  b = a;
  EXPECT_EQ(b.refCount(), 1);
  a.release();
  EXPECT_EQ(a.refCount(), 1);
  TnString out;
  a.value("name", out);
  EXPECT_STREQ(out.cStr(), "name");
  EXPECT_TRUE(a.isTrue("anything"));
  EXPECT_FALSE(a.exists("ble"));
  EXPECT_TRUE(a.exists("xblehy"));
}

TEST(TnExpression, AdoptTreeDeletesTheOldChildren) {
  TnExpression root;
  root.setLeft(leaf("old"));
  root.setRight(op("+", leaf("1"), leaf("2")));
  // The source may lie inside the tree it replaces.
  root.adoptTree(*root.right());
  // The old left leaf is deleted, and the root takes the + token with the 1 and 2 children.
  EXPECT_STREQ(root.token().cStr(), "+");
  EXPECT_EQ(evaluated(root), "3");
}

// Trees far deeper than any parse produces, built by hand: deleting them does not recurse, and
// the walks stop at the depth limit instead of running off the stack.
TEST(TnExpression, HandBuiltDeepTreesAreWalkedToTheLimitAndDeletedWithoutRecursion) {
  // A recursive deletion overflows the stack well before this many levels under the sanitizers.
  constexpr int kLevels = 300000;
  // rightDeep becomes a chain of one-sided -- nodes and leftDeep a chain of - nodes with only left
  // children.
  TnExpression* rightDeep = leaf("1");
  TnExpression* leftDeep = leaf("1");
  for (int i = 0; i < kLevels; ++i) {
    rightDeep = op("--", nullptr, rightDeep);
    leftDeep = op("-", leftDeep, nullptr);
  }
  rightDeep->setResolver(new TnReference());
  EXPECT_EQ(evaluated(*rightDeep), "0");  // the level past the limit reads as 0
  EXPECT_TRUE(rightDeep->test());
  EXPECT_EQ(names(*rightDeep), "");
  // setResolver reaches only the first kMaxDepth nodes, so the count equals the limit.
  EXPECT_EQ(rightDeep->resolver()->refCount(), TnExpression::kMaxDepth);

  leftDeep->setRight(leaf("5"));
  // The root computes L - 5 = -5, so its deep left subtree reads as 0.
  EXPECT_EQ(evaluated(*leftDeep), "-5");
  testing::internal::CaptureStdout();
  leftDeep->dump(0);
  const std::string printed = testing::internal::GetCapturedStdout();
  // A "-" on each of the first 1000 levels, and the root's right leaf.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), TnExpression::kMaxDepth + 1);
  // Both deletions walk 300000 levels without recursing.
  delete rightDeep;
  delete leftDeep;
}

TEST(TnExpression, DumpIndentExtremes) {
  std::unique_ptr<TnExpression> tree(op("+", leaf("a"), nullptr));
  testing::internal::CaptureStdout();
  // A negative indent prints as no indent, and the child, at -3, prints unindented too.
  tree->dump(-5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "+\na\n");
}

}  // namespace
