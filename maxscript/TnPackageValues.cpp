#include "maxscript/TnPackageValues.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "maxscript/TnHostValues.h"

namespace {

// The tree is freed when the holder goes, whatever path the conversion takes. Made without a
// root, it holds a fresh empty node: what the conversion of a shared array fills and keeps.
class OwnedTree {
 public:
  OwnedTree() : OwnedTree(textNodeCreate()) {}
  explicit OwnedTree(TnTextNode* root) : root_(root) {}
  ~OwnedTree() { textNodeFree(root_); }
  OwnedTree(const OwnedTree&) = delete;
  OwnedTree& operator=(const OwnedTree&) = delete;

  TnTextNode* get() const { return root_; }

 private:
  TnTextNode* root_;
};

// Calls `visit(name, value)` for each child node that the first `count` elements of the array
// stand for: a tagged array's later elements, without a name (none), or a Hash array's pairs,
// named by the key's text; any other array stands for none.
template <class Visit>
void forEachChild(const Array& array, int count, Visit visit) {
  if (count == 0) return;
  const Value* tag = array.element(0);
  if (textIs(tag, kArrayTag)) {
    for (int i = 1; i < count; ++i) visit(nullptr, array.element(i));
  } else if (textIs(tag, kHashTag)) {
    forEachPair(array, count, [&visit](const Value* key, const Value* value) {
      const TnString name = textOf(key);
      visit(name.cStr(), value);
    });
  }
}

// The text a value that is no array gives its node.
const char* leafText(const Value* value) { return value != nullptr ? value->toText() : ""; }

// What a node takes in the paren form, escapes aside: its name, its text, "(", "=" and ")".
int64_t nodeBytes(int64_t nameLength, int64_t textLength) { return nameLength + textLength + 3; }

// The least the conversion of a value into a package charges: the bytes of its nodes, with every
// shared array counted wherever it stands. Each distinct array is measured once, so a value whose
// tree would be far too large to hold is measured in time that grows with its arrays, and
// refused before any node is made.
class PackageMeasure {
 public:
  // The bytes of the value's unnamed node and of all below it, capped just past what one request
  // carries; none when the value holds an array inside itself or nests arrays deeper than the
  // limit from `depth`, which its conversion reports as it meets them.
  std::optional<int64_t> bytes(const Value* value, int depth) {
    const std::optional<Measured> measured = node(value, 0, depth);
    if (!measured) return std::nullopt;
    return measured->bytes;
  }

 private:
  // What a node takes, and how many arrays deep its value nests: 0 for a value that is no array,
  // 1 for an array of texts.
  struct Measured {
    int64_t bytes = 0;
    int nesting = 0;
  };

  static int64_t capped(int64_t bytes) { return std::min(bytes, kValueConversionLimit + 1); }

  std::optional<Measured> node(const Value* value, int64_t nameLength, int depth) {
    const Array* array = asArray(value);
    if (array == nullptr) return Measured{nodeBytes(nameLength, std::strlen(leafText(value))), 0};
    const std::optional<Measured> content = contentOf(*array, depth);
    if (!content) return std::nullopt;
    return Measured{capped(nodeBytes(nameLength, 0) + content->bytes), 1 + content->nesting};
  }

  // The bytes of the array's child nodes, and how deep the deepest of them nests.
  std::optional<Measured> contentOf(const Array& array, int depth) {
    const auto [known, first] = contents_.try_emplace(&array);
    if (!first) {
      // Still marked while being measured: the array holds itself.
      const std::optional<Measured> content = known->second;
      if (!content || depth + content->nesting > kValueDepthLimit) return std::nullopt;
      return content;
    }
    if (depth > kValueDepthLimit) return std::nullopt;
    Measured content;
    bool measured = true;
    forEachChild(array, array.count(), [&](const char* name, const Value* value) {
      const std::optional<Measured> child =
          measured ? node(value, name != nullptr ? std::strlen(name) : 0, depth + 1) : std::nullopt;
      measured = child.has_value();
      if (!measured) return;
      content.bytes = capped(content.bytes + child->bytes);
      content.nesting = std::max(content.nesting, child->nesting);
    });
    if (!measured) return std::nullopt;
    contents_[&array] = content;
    return content;
  }

  // The arrays measured, each marked none while it is measured.
  std::unordered_map<const Array*, std::optional<Measured>> contents_;
};

// Adds to the parent a child named `name` (none for a tagged array's element), filled from the
// value.
void addChildFrom(const Value* value, TnTextNode& parent, const char* name, TnValueWalk walk) {
  if (walk.refused()) return;
  TnTextNode* child = textNodeCreate();
  if (child == nullptr || (name != nullptr && textNodeSetName(child, name) == 0) ||
      textNodeAddChild(&parent, child) == 0) {
    textNodeFree(child);
    walk.refuse(TnValueRefusal::kNoMemory);
    return;
  }
  valueToPackTree(value, *child, walk);
}

// Gives the node a child for each element of a tagged array, or for each pair of a Hash array.
void addElements(const Array& array, TnTextNode& node, TnValueWalk walk) {
  forEachChild(array, walk.enter(array), [&node, walk](const char* name, const Value* value) {
    addChildFrom(value, node, name, walk.deeper());
  });
}

// Fills the kept tree of a shared array.
void addElementsToKept(const Array& array, OwnedTree& kept, TnValueWalk walk) {
  if (kept.get() == nullptr) {
    walk.refuse(TnValueRefusal::kNoMemory);
    return;
  }
  addElements(array, *kept.get(), walk);
}

// Gives the node copies of the children that a shared array converted to.
void addCopiedChildren(const TnTextNode& made, TnTextNode& node, TnValueWalk walk) {
  for (int32_t i = 0; i < textNodeChildCount(&made); ++i) {
    TnTextNode* copy = textNodeCopy(textNodeChild(&made, i));
    if (copy == nullptr || textNodeAddChild(&node, copy) == 0) {
      textNodeFree(copy);
      walk.refuse(TnValueRefusal::kNoMemory);
      return;
    }
  }
}

// The node's children from the array's elements; a shared array is converted once, and each
// node it stands for gets copies of its children.
void addArrayContent(const Array& array, TnTextNode& node, TnValueWalk walk) {
  const auto fill = [&array](OwnedTree& kept, TnValueWalk at) {
    addElementsToKept(array, kept, at);
  };
  const OwnedTree* made = walk.convertShared<OwnedTree>(array, TnValueKind::kPackage, fill);
  if (made != nullptr) {
    addCopiedChildren(*made->get(), node, walk);
  } else {
    addElements(array, node, walk);
  }
}

// What packTreeToValue makes of a node: its values, each String, Array and tag (and each empty
// leaf's `undefined`, which takes a slot as a value does), and the bytes of text its Strings hold.
struct MadeValues {
  int64_t values = 0;
  int64_t textBytes = 0;
};

// A node of a package text as the paren grammar reads it (parseParenNode), keeping only what
// packTreeToValue will make of it and its children: the tree itself is not built.
class CountedNode {
 public:
  // A name or value counted by its bytes.
  struct Token {
    int64_t length = 0;
    Token& operator+=(char) {
      ++length;
      return *this;
    }
    void clear() { length = 0; }
  };

  static bool valid() { return true; }
  void takeName(const Token& token) { nameLength_ = token.length; }
  void takeValue(const Token& token) { valueLength_ = token.length; }
  static CountedNode newChild() { return CountedNode(); }
  bool adopt(const CountedNode& child) {
    if (children_ == 0) firstNamed_ = child.nameLength_ > 0;
    ++children_;
    keyBytes_ += child.nameLength_;
    const MadeValues made = child.made();
    below_.values += made.values;
    below_.textBytes += made.textBytes;
    return true;
  }
  static void discard(CountedNode&) {}

  // A leaf makes a String of its value (or is `undefined`); a node with children an array with
  // its tag, holding the children's values and, when it is a Hash array, a key String for each.
  MadeValues made() const {
    if (children_ == 0) return {1, valueLength_};
    if (!firstNamed_) {
      return {2 + below_.values, static_cast<int64_t>(std::strlen(kArrayTag)) + below_.textBytes};
    }
    return {2 + children_ + below_.values,
            static_cast<int64_t>(std::strlen(kHashTag)) + keyBytes_ + below_.textBytes};
  }

 private:
  int64_t nameLength_ = 0;
  int64_t valueLength_ = 0;
  int64_t children_ = 0;
  bool firstNamed_ = false;
  int64_t keyBytes_ = 0;
  MadeValues below_;
};

// What the package text's tree will make as values, read as textNodeFromParenText reads it (to
// its first NUL byte); none for a text that shows as `undefined` without a tree: empty, not in
// paren form, or refused by the parser.
std::optional<MadeValues> valuesOfPackageText(const TnString& text) {
  if (text.length() == 0 || text.charAt(0) != '(') return std::nullopt;
  const char* p = text.cStr();
  CountedNode root;
  if (parseParenNode(p, p + std::strlen(p), root, 0) == TnTreeParse::kRefused) return std::nullopt;
  return root.made();
}

}  // namespace

Value* packTreeToValue(const TnTextNode* node) {
  if (node == nullptr) return &undefined;
  const int32_t children = textNodeChildCount(node);
  if (children == 0) {
    if (textNodeValueLength(node) == 0) return &undefined;
    return newString(textNodeValue(node));
  }
  if (textNodeNameLength(textNodeChild(node, 0)) > 0) {
    Array* hash = newTaggedArray(kHashTag);
    for (int32_t i = 0; i < children; ++i) {
      const TnTextNode* child = textNodeChild(node, i);
      const char* name = textNodeName(child);
      appendPair(*hash, name != nullptr ? name : "", packTreeToValue(child));
    }
    return hash;
  }
  Array* array = newTaggedArray(kArrayTag);
  for (int32_t i = 0; i < children; ++i) array->append(packTreeToValue(textNodeChild(node, i)));
  return array;
}

void valueToPackTree(const Value* value, TnTextNode& node, TnValueWalk walk) {
  const Array* array = asArray(value);
  const char* text = array == nullptr ? leafText(value) : "";
  const auto textLength = static_cast<int64_t>(std::strlen(text));
  if (!walk.charge(nodeBytes(textNodeNameLength(&node), textLength))) return;
  if (array != nullptr) {
    addArrayContent(*array, node, walk);
  } else if (textLength > 0 && textNodeSetValue(&node, text) == 0) {
    walk.refuse(TnValueRefusal::kNoMemory);
  }
}

TnString valueToPackageText(const Value* value, TnValueWalk walk) {
  if (walk.refused()) return TnString();
  // A value sure to pass what one request carries is refused before its tree is made, which
  // would take far more memory than its text.
  const std::optional<int64_t> least = PackageMeasure().bytes(value, walk.depth());
  if (least && !walk.affords(*least)) {
    walk.refuse(TnValueRefusal::kTooLarge);
    return TnString();
  }
  const OwnedTree tree(textNodeCreate());
  if (tree.get() == nullptr) {
    walk.refuse(TnValueRefusal::kNoMemory);
    return TnString();
  }
  valueToPackTree(value, *tree.get(), walk);
  return walk.refused() ? TnString() : textNodeToParenText(tree.get());
}

Value* packageTextToValue(const TnString& text, TnResultAllowance& allowance) {
  const std::optional<MadeValues> made = valuesOfPackageText(text);
  if (!made) {
    static_cast<void>(allowance.charge(1, 0));
    return &undefined;
  }
  if (!allowance.charge(made->values, made->textBytes)) return &undefined;
  const OwnedTree tree(textNodeFromParenText(text.cStr()));
  return packTreeToValue(tree.get());
}
