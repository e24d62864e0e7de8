/*
 * Checks the node tree API in its text forms and the data tree that reads the same paren form. The
 * paren tests run one input through textNodeFromParenText and TnDataTree::parse and compare both
 * to one expected shape. The tag tests cover the hash, array and scalar elements the writer emits,
 * and a reader that accepts broken markup. The remaining tests cover depth limits, null arguments,
 * deep copies, file round trips and the TnDataTree editing calls. Every TnTextNode built here is
 * owned by a Tree guard or by the parent it was added to.
 */
#include "core/TnTextNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/TnDataTree.h"

namespace {

// A tree as one line: name=value, then the children in brackets; an absent text shows as "".
std::string shape(const TnTextNode* node) {
  // A null node prints "none", so a parse that gave no node can be told from one that gave an
  // empty node, which prints "=".
  if (node == nullptr) return "none";
  std::string text = std::string(textNodeName(node) ? textNodeName(node) : "") + "=" +
                     (textNodeValue(node) ? textNodeValue(node) : "");
  if (textNodeChildCount(node) == 0) return text;
  text += "[";
  // Children are printed in index order, so a test can check both the order and the nesting.
  for (int32_t i = 0; i < textNodeChildCount(node); ++i) {
    text += (i > 0 ? "," : "") + shape(textNodeChild(node, i));
  }
  return text + "]";
}

// Uses the same layout as the node version, so one expected string checks both parsers.
std::string shape(const TnDataTree& tree) {
  std::string text = std::string(tree.key().cStr()) + "=" + tree.value().cStr();
  if (tree.childCount() == 0) return text;
  text += "[";
  for (int i = 0; i < tree.childCount(); ++i) text += (i > 0 ? "," : "") + shape(*tree.child(i));
  return text + "]";
}

// Owns a parsed or built tree for the length of a test.
struct Tree {
  // Only roots are wrapped. Children passed to textNodeAddChild are left for their parent to free.
  explicit Tree(TnTextNode* n) : node(n) {}
  ~Tree() { textNodeFree(node); }
  // Copying is deleted so that a node is freed only once.
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  TnTextNode* node;
};

// A null argument skips the setter, so that text stays absent. The tag writer relies on this to
// make unnamed array members.
TnTextNode* leaf(const char* name, const char* value) {
  TnTextNode* node = textNodeCreate();
  if (name) textNodeSetName(node, name);
  if (value) textNodeSetValue(node, value);
  return node;
}

// a=1 over b=2 and c=3.
TnTextNode* sampleTree() {
  TnTextNode* root = leaf("a", "1");
  textNodeAddChild(root, leaf("b", "2"));
  textNodeAddChild(root, leaf("c", "3"));
  return root;
}

std::string repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// Both implementations read the paren form the same way; only TnTextNode tells an absent text
// from an empty one, which the shapes do not show.
TEST(TnParenForm, BothParsersReadTheSameTrees) {
  // In these cases, text after the first child is dropped ("(a=1 x (b=2) y)" keeps "1 x "), input
  // after the closing paren is ignored, an unclosed tree keeps what was read, and input that does
  // not start with "(" gives an empty node.
  struct Case {
    const char* text;
    const char* tree;
  } cases[] = {
      {"(a=1(b=2)(c=3))", "a=1[b=2,c=3]"},
      {"(x\\=y=\\(v\\))", "x=y=(v)"},
      {"(a=1 (b=2))", "a=1 [b=2]"},
      {"(a=1x(b=2))", "a=1x[b=2]"},
      {"(a=1)x(b=2)", "a=1"},
      {"(a=1", "a=1"},
      {"(a=1(b=2", "a=1[b=2]"},
      {"(=)", "="},
      {"(a=(b=1) x )", "a=[b=1]"},
      {"(a=1 x (b=2) y)", "a=1 x [b=2]"},
      {"(a=1(b=2(c=3))(d=4))", "a=1[b=2[c=3],d=4]"},
      {"(a(b=1)", "a(b=1"},
      {"((((", "(((="},
      {"(=(=(=", "=[=[=]]"},
      {"(a", "a="},
      {"(a\\", "a="},
      {"(a=1\\", "a=1"},
      {"(a\\\\=\\1)", "a\\=1"},
      {"x(a=1)", "="},
  };
  for (const auto& c : cases) {
    Tree parsed(textNodeFromParenText(c.text));
    EXPECT_EQ(shape(parsed.node), c.tree) << c.text;
    TnDataTree tree;
    tree.parse(c.text);
    EXPECT_EQ(shape(tree), c.tree) << c.text;
  }
}

TEST(TnParenForm, WritesWhatItReadsBack) {
  Tree tree(sampleTree());
  // The writer adds no whitespace between a node and its children.
  EXPECT_STREQ(textNodeToParenText(tree.node).cStr(), "(a=1(b=2)(c=3))");

  // Each of "=", "(", ")" and "\" gets a backslash on writing, and reading removes it again.
  Tree escaped(leaf("x=y", "(v)\\"));
  const TnString text = textNodeToParenText(escaped.node);
  EXPECT_STREQ(text.cStr(), "(x\\=y=\\(v\\)\\\\)");
  Tree back(textNodeFromParenText(text.cStr()));
  EXPECT_STREQ(textNodeName(back.node), "x=y");
  EXPECT_STREQ(textNodeValue(back.node), "(v)\\");

  Tree empty(textNodeCreate());
  // A node with both texts absent still writes an "=" between its parens.
  EXPECT_STREQ(textNodeToParenText(empty.node).cStr(), "(=)");
}

TEST(TnParenForm, EmptyTextsStayAbsentAndOnlyNoTextGivesNone) {
  // An empty name or value is read back as absent (null), not as an empty string.
  Tree parsed(textNodeFromParenText("(=(b=))"));
  EXPECT_EQ(textNodeName(parsed.node), nullptr);
  EXPECT_EQ(textNodeValue(parsed.node), nullptr);
  EXPECT_EQ(textNodeValueLength(textNodeChild(parsed.node, 0)), 0);
  EXPECT_EQ(textNodeValue(textNodeChild(parsed.node, 0)), nullptr);
  // Only null or empty input gives no node. Any other text, even without a paren, gives an empty
  // node.
  EXPECT_EQ(textNodeFromParenText(nullptr), nullptr);
  EXPECT_EQ(textNodeFromParenText(""), nullptr);
  Tree notParen(textNodeFromParenText("abc"));
  ASSERT_NE(notParen.node, nullptr);
  EXPECT_EQ(shape(notParen.node), "=");
}

TEST(TnParenForm, DeepNestingIsRefusedNotRecursedInto) {
  // Both parsers must accept exactly kTextTreeMaxDepth levels.
  const std::string atLimit = repeat("(=", kTextTreeMaxDepth);
  Tree deepest(textNodeFromParenText(atLimit.c_str()));
  ASSERT_NE(deepest.node, nullptr);
  TnDataTree tree;
  EXPECT_TRUE(tree.parse(atLimit.c_str()));

  // A million levels: refused whole, and the node given to TnDataTree is left as it was.
  const std::string tooDeep = repeat("(=", 1000000);
  EXPECT_EQ(textNodeFromParenText(tooDeep.c_str()), nullptr);
  TnDataTree untouched("k", "v");
  int32_t position = 0;
  TnString text(tooDeep.c_str());
  // A refused parse must move neither the position nor the existing key and value.
  EXPECT_FALSE(untouched.parseAt(text, position));
  EXPECT_EQ(position, 0);
  EXPECT_EQ(shape(untouched), "k=v");

  // Open parentheses before any "=" are all part of one name.
  const std::string opens(1000000, '(');
  Tree wide(textNodeFromParenText(opens.c_str()));
  // The first "(" opens the node, so the other 999999 become the name.
  EXPECT_EQ(textNodeNameLength(wide.node), 999999);
  EXPECT_EQ(textNodeChildCount(wide.node), 0);
}

TEST(TnTagForm, WritesHashesArraysAndScalars) {
  Tree hash(sampleTree());
  // Each level is indented by one tab. A named node whose children are named is written as a hash
  // element.
  EXPECT_STREQ(textNodeToTagText(hash.node).cStr(),
               "<hash name = \"a\">\n"
               "\t<scalar name = \"b\">2</scalar>\n"
               "\t<scalar name = \"c\">3</scalar>\n"
               "</hash>\n");

  Tree array(textNodeCreate());
  TnTextNode* inner = leaf(nullptr, nullptr);
  textNodeAddChild(inner, leaf("k", "a=b"));
  // Unnamed children make the unnamed root an array. The inner node, whose only child is named,
  // becomes a hash. The scalar text keeps its paren-form escaping ("a=b" is written as "a\=b").
  textNodeAddChild(array.node, leaf(nullptr, "1"));
  textNodeAddChild(array.node, inner);
  EXPECT_STREQ(textNodeToTagText(array.node).cStr(),
               "<array>\n"
               "\t<scalar>1</scalar>\n"
               "\t<hash>\n"
               "\t\t<scalar name = \"k\">a\\=b</scalar>\n"
               "\t</hash>\n"
               "</array>\n");

  // The name attribute follows a set name even when it is empty; a hash needs a non-empty one.
  Tree emptyNames(leaf("", nullptr));
  textNodeAddChild(emptyNames.node, leaf("", "v"));
  EXPECT_STREQ(textNodeToTagText(emptyNames.node).cStr(),
               "<array name = \"\">\n\t<scalar name = \"\">v</scalar>\n</array>\n");
  // A null node writes an empty string rather than failing.
  EXPECT_STREQ(textNodeToTagText(nullptr).cStr(), "");
}

TEST(TnTagForm, ReadsElementsLeniently) {
  struct Case {
    const char* text;
    const char* tree;
  } cases[] = {
      {"<hash name = \"a\">\n\t<scalar name = \"b\">2</scalar>\n\t<scalar name = \"c\">3</scalar>\n"
       "</hash>\n",
       "a=[b=2,c=3]"},
      {"<scalar name='x' other=\"y\">  \n hello </scalar>", "x=hello "},
      {"  <scalar name=bare other>v</scalar>", "bare=v"},
      {"<scalar name = \"a\\=b\">x\\(y</scalar>", "a\\=b=x\\(y"},
      {"<array junk>junk<scalar>1</scalar> <hash><scalar>2</scalar></array></hash>", "=[=1,=[=2]]"},
      {"<scalar>1</other>", "=1"},
      {"<array><scalar>1</scalar><scalar>2<scalar>3</scalar></array>", "=[=1]"},
      {"<array><scalar>1</scalar>", "=[=1]"},
      {"<array><foo></array>", "=[=]"},
      {"<foo name=\"x\">", "="},
      {"<scalar>1", "=1"},
      {"<scalar>1</scalar", "=1"},
      {"<scalar name=\"abc", "abc="},
      {"<scalar name", "="},
      {"<scalar name=", "="},
      {"<", "="},
      {"</scalar>", "="},
      {"   ", "="},
  };
  // In these cases the reader skips unknown attributes and accepts quoted or bare values. It drops
  // leading whitespace of a text but keeps trailing whitespace ("  \n hello " gives "hello "), and
  // it leaves escapes as written. It ends an element on any closing tag, and an unknown element
  // gives an empty node.
  for (const auto& c : cases) {
    Tree parsed(textNodeFromTagText(c.text));
    EXPECT_EQ(shape(parsed.node), c.tree) << c.text;
  }
  // As in the paren form, only null or empty input gives no node. Whitespace alone gives an empty
  // node.
  EXPECT_EQ(textNodeFromTagText(nullptr), nullptr);
  EXPECT_EQ(textNodeFromTagText(""), nullptr);
}

TEST(TnTagForm, DeepNestingIsRefused) {
  // depth - 1 arrays plus the scalar inside them make kTextTreeMaxDepth levels.
  const int depth = kTextTreeMaxDepth;
  const std::string atLimit =
      repeat("<array>", depth - 1) + "<scalar>x</scalar>" + repeat("</array>", depth - 1);
  Tree deepest(textNodeFromTagText(atLimit.c_str()));
  ASSERT_NE(deepest.node, nullptr);
  const TnTextNode* node = deepest.node;
  while (textNodeChildCount(node) > 0) node = textNodeChild(node, 0);
  EXPECT_STREQ(textNodeValue(node), "x");

  // A million opening tags are refused as a whole.
  const std::string tooDeep = repeat("<array>", 1000000);
  EXPECT_EQ(textNodeFromTagText(tooDeep.c_str()), nullptr);
}

TEST(TnTextNode, MissingNodesAndArgumentsAnswerNothing) {
  Tree node(textNodeCreate());
  // Every null argument gives 0 or null instead of being dereferenced.
  EXPECT_EQ(textNodeFree(nullptr), 0);
  EXPECT_EQ(textNodeSetName(nullptr, "x"), 0);
  EXPECT_EQ(textNodeSetName(node.node, nullptr), 0);
  EXPECT_EQ(textNodeSetValue(nullptr, "x"), 0);
  EXPECT_EQ(textNodeSetValue(node.node, nullptr), 0);
  EXPECT_EQ(textNodeName(nullptr), nullptr);
  EXPECT_EQ(textNodeValue(nullptr), nullptr);
  EXPECT_EQ(textNodeNameLength(nullptr), 0);
  EXPECT_EQ(textNodeValueLength(nullptr), 0);
  EXPECT_EQ(textNodeChildCount(nullptr), 0);
  EXPECT_EQ(textNodeChild(nullptr, 0), nullptr);
  EXPECT_EQ(textNodeChild(node.node, 0), nullptr);
  EXPECT_EQ(textNodeAddChild(nullptr, node.node), 0);
  EXPECT_EQ(textNodeAddChild(node.node, nullptr), 0);
  // Adding a node to itself is refused, so a node cannot become its own child.
  EXPECT_EQ(textNodeAddChild(node.node, node.node), 0);
  EXPECT_EQ(textNodeWriteFile(nullptr, "/tmp/unused"), 0);
  EXPECT_EQ(textNodeWriteFile(node.node, nullptr), 0);
  EXPECT_EQ(textNodeReadFile(nullptr), nullptr);
}

TEST(TnTextNode, SettersReplaceAndChildrenKeepTheirOrder) {
  Tree root(textNodeCreate());
  // A setter returns 1 and replaces the earlier text, and the length follows the new text.
  EXPECT_EQ(textNodeSetName(root.node, "first"), 1);
  EXPECT_EQ(textNodeSetName(root.node, "second"), 1);
  EXPECT_STREQ(textNodeName(root.node), "second");
  EXPECT_EQ(textNodeNameLength(root.node), 6);
  // Setting "" makes the value empty rather than absent.
  EXPECT_EQ(textNodeSetValue(root.node, ""), 1);
  EXPECT_STREQ(textNodeValue(root.node), "");
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(textNodeAddChild(root.node, leaf(nullptr, std::to_string(i).c_str())), 1);
  }
  EXPECT_EQ(textNodeChildCount(root.node), 100);
  EXPECT_STREQ(textNodeValue(textNodeChild(root.node, 99)), "99");
  // Both out-of-range indexes, at and beyond either end, give null.
  EXPECT_EQ(textNodeChild(root.node, 100), nullptr);
  EXPECT_EQ(textNodeChild(root.node, -1), nullptr);
}

// A copy holds its own texts and children, absent texts stay absent and empty ones empty, and a
// tree as deep as a parse allows copies whole.
TEST(TnTextNode, CopiesAreDeepAndKeepAbsentTexts) {
  // The source mixes an unnamed child, a hash and an escaped name. The root value is then set to
  // "" so the copy can show that an empty text stays empty.
  Tree original(textNodeFromParenText("(r=(=1)(h=(k=v)(=(x\\=y=))))"));
  textNodeSetValue(original.node, "");
  Tree copy(textNodeCopy(original.node));
  ASSERT_NE(copy.node, nullptr);
  EXPECT_EQ(textNodeToParenText(copy.node), textNodeToParenText(original.node));
  EXPECT_EQ(shape(copy.node), shape(original.node));
  EXPECT_STREQ(textNodeValue(copy.node), "");
  const TnTextNode* unnamed = textNodeChild(copy.node, 0);
  EXPECT_EQ(textNodeName(unnamed), nullptr);
  // The path is child 1 ("h"), then its child 1, then its child 0, "x=y". That node's value was
  // read empty, so it must stay absent in the copy.
  EXPECT_EQ(textNodeValue(textNodeChild(textNodeChild(textNodeChild(copy.node, 1), 1), 0)),
            nullptr);

  // Edits to the copy must leave the original's shape unchanged.
  textNodeSetValue(textNodeChild(textNodeChild(copy.node, 1), 0), "changed");
  textNodeAddChild(copy.node, leaf("added", nullptr));
  EXPECT_EQ(shape(original.node), "r=[=1,h=[k=v,=[x=y=]]]");
  EXPECT_EQ(textNodeCopy(nullptr), nullptr);

  const std::string deep = repeat("(=x", kTextTreeMaxDepth);
  Tree deepest(textNodeFromParenText(deep.c_str()));
  // Copying a tree at the depth limit must keep every level.
  Tree deepCopy(textNodeCopy(deepest.node));
  EXPECT_EQ(textNodeToParenText(deepCopy.node), textNodeToParenText(deepest.node));
}

class TnTextNodeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp gives each test its own directory, and TearDown deletes that directory with
    // everything in it.
    char pattern[] = "/tmp/tntextnodeXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
};

TEST_F(TnTextNodeFile, WritesAndReadsTheParenForm) {
  Tree tree(sampleTree());
  const std::string file = path("tree.txt");
  // Writing returns 1 on success, and the file is read back through the paren form.
  ASSERT_EQ(textNodeWriteFile(tree.node, file.c_str()), 1);
  Tree back(textNodeReadFile(file.c_str()));
  EXPECT_EQ(shape(back.node), "a=1[b=2,c=3]");

  // A missing file, a missing directory and an empty file all count as failures.
  EXPECT_EQ(textNodeReadFile(path("missing").c_str()), nullptr);
  EXPECT_EQ(textNodeWriteFile(tree.node, path("no/such/dir").c_str()), 0);
  std::FILE* empty = std::fopen(path("empty").c_str(), "w");
  ASSERT_NE(empty, nullptr);
  std::fclose(empty);
  EXPECT_EQ(textNodeReadFile(path("empty").c_str()), nullptr);
}

TnDataTree sampleDataTree() {
  TnDataTree tree("a", "1");
  // addChild is given heap nodes. The forgetChildren test shows that, once they are detached, the
  // caller must delete them itself.
  tree.addChild(new TnDataTree("b", "2"));
  tree.addChild(new TnDataTree("c", "3"));
  return tree;
}

TEST(TnDataTree, WritesParsesAndTellsItsKind) {
  TnDataTree tree = sampleDataTree();
  EXPECT_STREQ(tree.toText().cStr(), "(a=1(b=2)(c=3))");
  EXPECT_EQ(tree.kind(), TnDataTree::kHashKind);
  EXPECT_EQ(tree.child(0)->kind(), TnDataTree::kLeafKind);
  EXPECT_EQ(tree.typeCode(), 167);

  // Children that hold only values make the tree an array, and each child is written as
  // "(=value)".
  TnDataTree array;
  array.addValue("x");
  array.addValue("y");
  EXPECT_EQ(array.kind(), TnDataTree::kArrayKind);
  EXPECT_STREQ(array.toText().cStr(), "(=(=x)(=y))");
  // Backslash, both parens and "=" are each given a backslash.
  EXPECT_STREQ(TnDataTree::escape("a\\(b)=c").cStr(), "a\\\\\\(b\\)\\=c");

  TnDataTree back;
  EXPECT_TRUE(back.parse(tree.toText()));
  EXPECT_EQ(shape(back), "a=1[b=2,c=3]");
  TnDataTree notParen;
  // A failed parse leaves the tree empty.
  EXPECT_FALSE(notParen.parse("x(a=1)"));
  EXPECT_EQ(shape(notParen), "=");
}

TEST(TnDataTree, ParseAtAppendsAndMovesThePosition) {
  TnDataTree tree("k", "v");
  tree.addValue("old");
  const TnString text("xx(a=1(b=2))yy");
  int32_t position = 2;
  // Parsing starts at "(a=1(b=2))" and stops at 12, just past its closing paren. The parsed key
  // and value are appended to "k" and "v", and the parsed children follow "old".
  EXPECT_TRUE(tree.parseAt(text, position));
  EXPECT_EQ(position, 12);
  EXPECT_EQ(shape(tree), "ka=v1[=old,b=2]");
  position = 0;
  // Position 0 holds "x", not "(", so the parse fails and the position stays put. Position 99 lies
  // past the end.
  EXPECT_FALSE(tree.parseAt(text, position));
  EXPECT_EQ(position, 0);
  position = 99;
  EXPECT_FALSE(tree.parseAt(text, position));
}

TEST(TnDataTree, SetAndPutReplaceTheFirstEqualKeyInPlace) {
  TnDataTree tree;
  // set replaces the value of the first child with the same key and keeps its place. A key that is
  // not found is appended, and later duplicates such as a=3 are left alone.
  tree.set("a", "1");
  tree.set("b", "2");
  tree.addChild(new TnDataTree("a", "3"));
  tree.set("a", "9");
  EXPECT_EQ(shape(tree), "=[a=9,b=2,a=3]");
  tree.set("c", "4");
  EXPECT_EQ(shape(tree), "=[a=9,b=2,a=3,c=4]");

  tree.putChild(new TnDataTree("b", "5"));
  tree.putChild(new TnDataTree("d", "6"));
  EXPECT_EQ(shape(tree), "=[a=9,b=5,a=3,c=4,d=6]");
  auto* node = new TnDataTree("ignored", "7");
  // setChild stores the node in place of child "c" under the key "c", not under its own key
  // "ignored".
  tree.setChild("c", node);
  EXPECT_EQ(shape(tree), "=[a=9,b=5,a=3,c=7,d=6]");
  // Storing a child over itself keeps it alive.
  tree.putChild(node);
  // Replacing a child with itself at its own index succeeds and leaves the tree unchanged.
  EXPECT_TRUE(tree.replaceChild(3, node));
  EXPECT_EQ(shape(tree), "=[a=9,b=5,a=3,c=7,d=6]");
  EXPECT_TRUE(tree.replaceChild(0, new TnDataTree("z", "0")));
  EXPECT_EQ(shape(tree), "=[z=0,b=5,a=3,c=7,d=6]");

  TnDataTree outside("o", "1");
  // An index outside 0..4 is refused, and the stack node is never adopted.
  EXPECT_FALSE(tree.replaceChild(5, &outside));
  EXPECT_FALSE(tree.replaceChild(-1, &outside));
  EXPECT_EQ(tree.childCount(), 5);
}

TEST(TnDataTree, CopiesAreDeepAndChildrenCanBeForgotten) {
  TnDataTree tree = sampleDataTree();
  tree.child(0)->addValue("deep");
  // The copy owns its own grandchildren, so changing one leaves the source as it was.
  TnDataTree copy(tree);
  copy.child(0)->child(0)->setValue("changed");
  EXPECT_EQ(shape(tree), "a=1[b=2[=deep],c=3]");
  EXPECT_EQ(shape(copy), "a=1[b=2[=changed],c=3]");

  // Copying from one of its own descendants must not read what the copy deletes.
  tree.copyFrom(*tree.child(0));
  EXPECT_EQ(shape(tree), "b=2[=deep]");
  // Assigning a tree to itself through a reference must leave it whole.
  TnDataTree& same = copy;
  copy = same;
  EXPECT_EQ(shape(copy), "a=1[b=2[=changed],c=3]");

  TnDataTree* first = copy.child(0);
  TnDataTree* second = copy.child(1);
  // forgetChildren detaches the children without deleting them, so they stay readable and the test
  // deletes them.
  copy.forgetChildren();
  EXPECT_EQ(copy.childCount(), 0);
  EXPECT_EQ(shape(*second), "c=3");
  delete first;
  delete second;
}

TEST(TnDataTree, FlattensAndDumpsDepthFirst) {
  TnDataTree tree = sampleDataTree();
  auto* list = new TnDataTree("", "");
  list->addValue("x");
  list->addValue("");
  tree.addChild(list);
  TnStringList flat;
  // Keys and values are listed depth first, and empty strings are left out: the list's own key and
  // value and its second value all vanish.
  tree.flatten(flat);
  EXPECT_STREQ(flat.joinStrings(",").cStr(), "a,1,b,2,c,3,x");

  ::testing::internal::CaptureStdout();
  // In this output a hash is wrapped in braces and an array in parens, and the indent grows by one
  // space per level.
  tree.dump(0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            " a => \n"
            " 1\n"
            "{\n"
            "  b => \n"
            "  2\n"
            "  c => \n"
            "  3\n"
            " (\n"
            "   x\n"
            " )\n"
            "}\n");
}

}  // namespace
