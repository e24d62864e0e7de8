#include "maxscript/TnPackageValues.h"

#include <algorithm>
#include <cstring>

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
  const int count = walk.enter(array);
  if (count == 0) return;
  const Value* tag = array.element(0);
  if (textIs(tag, kArrayTag)) {
    for (int i = 1; i < count; ++i) addChildFrom(array.element(i), node, nullptr, walk.deeper());
  } else if (textIs(tag, kHashTag)) {
    for (int i = 1; i + 1 < count; i += 2) {
      const TnString key = textOf(array.element(i));
      addChildFrom(array.element(i + 1), node, key.cStr(), walk.deeper());
    }
  }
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
  const OwnedTree* made = walk.convertShared<OwnedTree>(array, TnValueKind::kPackage,
                                                        [&array](OwnedTree& tree, TnValueWalk at) {
                                                          if (tree.get() != nullptr) {
                                                            addElements(array, *tree.get(), at);
                                                          } else {
                                                            at.refuse(TnValueRefusal::kNoMemory);
                                                          }
                                                        });
  if (made != nullptr) {
    addCopiedChildren(*made->get(), node, walk);
  } else {
    addElements(array, node, walk);
  }
}

// Every node of a tree opens with "(" and makes at most three values: its key, its own value, and
// an array's tag.
constexpr int64_t kValuesPerNode = 3;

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
  const char* text = array == nullptr && value != nullptr ? value->toText() : "";
  const auto textLength = static_cast<int64_t>(std::strlen(text));
  // What the node takes in the paren form, escapes aside: its name, its text, "(", "=" and ")".
  if (!walk.charge(textNodeNameLength(&node) + textLength + 3)) return;
  if (array != nullptr) {
    addArrayContent(*array, node, walk);
  } else if (textLength > 0 && textNodeSetValue(&node, text) == 0) {
    walk.refuse(TnValueRefusal::kNoMemory);
  }
}

TnString valueToPackageText(const Value* value, TnValueWalk walk) {
  const OwnedTree tree(textNodeCreate());
  if (tree.get() == nullptr) {
    walk.refuse(TnValueRefusal::kNoMemory);
    return TnString();
  }
  valueToPackTree(value, *tree.get(), walk);
  return walk.refused() ? TnString() : textNodeToParenText(tree.get());
}

Value* packageTextToValue(const TnString& text, TnResultAllowance& allowance) {
  if (text.length() == 0 || text.charAt(0) != '(') return &undefined;
  const int64_t nodes = std::count(text.cStr(), text.cStr() + text.length(), '(');
  if (!allowance.charge(kValuesPerNode * nodes, text.length())) return &undefined;
  const OwnedTree tree(textNodeFromParenText(text.cStr()));
  return packTreeToValue(tree.get());
}
