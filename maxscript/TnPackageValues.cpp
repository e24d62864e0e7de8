#include "maxscript/TnPackageValues.h"

#include <algorithm>
#include <cstring>

#include "maxscript/TnHostValues.h"

namespace {

void appendContent(TnString& out, const Array& array, TnValueWalk walk);

// Appends the node of the value under the name: "(", the name, "=", then a value's text or the
// nodes of an array's elements, then ")".
void appendNode(TnString& out, const char* name, const Value* value, TnValueWalk walk) {
  const Array* array = asArray(value);
  const char* text = array == nullptr && value != nullptr ? value->toText() : "";
  const auto nameLength = static_cast<int32_t>(std::strlen(name));
  const auto textLength = static_cast<int32_t>(std::strlen(text));
  if (!walk.charge(int64_t{nameLength} + textLength + 3)) return;
  out += '(';
  parenEscape(out, name, nameLength);
  out += '=';
  parenEscape(out, text, textLength);
  if (array != nullptr) appendContent(out, *array, walk);
  out += ')';
}

void appendElements(TnString& out, const Array& array, TnValueWalk walk) {
  const int count = walk.enter(array);
  if (count == 0) return;
  const Value* tag = array.element(0);
  if (textIs(tag, kArrayTag)) {
    for (int i = 1; i < count; ++i) appendNode(out, "", array.element(i), walk.deeper());
  } else if (textIs(tag, kHashTag)) {
    for (int i = 1; i + 1 < count; i += 2) {
      const TnString key = textOf(array.element(i));
      appendNode(out, key.cStr(), array.element(i + 1), walk.deeper());
    }
  }
}

// The nodes of the array's elements; a shared array's are written once and copied after.
void appendContent(TnString& out, const Array& array, TnValueWalk walk) {
  const TnString* made = walk.convertShared<TnString>(
      array, TnValueKind::kPackage,
      [&array](TnString& text, TnValueWalk at) { appendElements(text, array, at); });
  if (made != nullptr) {
    out += *made;
  } else {
    appendElements(out, array, walk);
  }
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

TnString valueToPackageText(const Value* value, TnValueWalk walk) {
  TnString text;
  appendNode(text, "", value, walk);
  return walk.refused() ? TnString() : text;
}

Value* packageTextToValue(const TnString& text, TnResultAllowance& allowance) {
  if (text.length() == 0 || text.charAt(0) != '(') return &undefined;
  const int64_t nodes = std::count(text.cStr(), text.cStr() + text.length(), '(');
  if (!allowance.charge(kValuesPerNode * nodes, text.length())) return &undefined;
  const OwnedTree tree(textNodeFromParenText(text.cStr()));
  return packTreeToValue(tree.get());
}
