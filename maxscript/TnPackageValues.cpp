#include "maxscript/TnPackageValues.h"

namespace {

void addChildFrom(const Value* value, TnTextNode& parent, const char* name, TnValueWalk walk) {
  TnTextNode* child = textNodeCreate();
  if (child == nullptr) return;
  if (name != nullptr) textNodeSetName(child, name);
  valueToPackTree(value, *child, walk);
  if (textNodeAddChild(&parent, child) == 0) textNodeFree(child);
}

// The tree is freed when the holder goes, whatever path the conversion takes.
class OwnedTree {
 public:
  explicit OwnedTree(TnTextNode* root) : root_(root) {}
  ~OwnedTree() { textNodeFree(root_); }
  OwnedTree(const OwnedTree&) = delete;
  OwnedTree& operator=(const OwnedTree&) = delete;

  TnTextNode* get() const { return root_; }

 private:
  TnTextNode* root_;
};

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

void valueToPackTree(const Value* value, TnTextNode& node) {
  TnValueBudget budget(value);
  valueToPackTree(value, node, budget.walk());
}

void valueToPackTree(const Value* value, TnTextNode& node, TnValueWalk walk) {
  const Array* array = asArray(value);
  if (array == nullptr) {
    textNodeSetValue(&node, value != nullptr ? value->toText() : "");
    return;
  }
  const int count = walk.enter(*array);
  if (count == 0) return;
  const Value* tag = array->element(0);
  if (textIs(tag, kArrayTag)) {
    for (int i = 1; i < count; ++i) addChildFrom(array->element(i), node, nullptr, walk.deeper());
  } else if (textIs(tag, kHashTag)) {
    for (int i = 1; i + 1 < count; i += 2) {
      const TnString key = textOf(array->element(i));
      addChildFrom(array->element(i + 1), node, key.cStr(), walk.deeper());
    }
  }
}

TnString valueToPackageText(const Value* value) {
  TnValueBudget budget(value);
  return valueToPackageText(value, budget.walk());
}

TnString valueToPackageText(const Value* value, TnValueWalk walk) {
  const OwnedTree tree(textNodeCreate());
  if (tree.get() == nullptr) return TnString();
  valueToPackTree(value, *tree.get(), walk);
  // The writer hands over a text of its own, so every package keeps its own copy.
  return textNodeToParenText(tree.get());
}

Value* packageTextToValue(const TnString& text) {
  if (text.length() == 0 || text.charAt(0) != '(') return &undefined;
  const OwnedTree tree(textNodeFromParenText(text.cStr()));
  return packTreeToValue(tree.get());
}
