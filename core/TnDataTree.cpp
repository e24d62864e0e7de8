/*
 * Holds one node of a name/value tree: a key, a value and a list of children the node owns. toText
 * writes the paren form by recursing through appendText, with parenEscape guarding each key and
 * value. parseAt reads that form back through parseParenNode, which drives the ParsedNode adapter
 * into a scratch node whose contents are then merged here. Every child replacement goes through
 * storeChild, which deletes the displaced node, and kind() picks the brackets that dump uses.
 */
#include "core/TnDataTree.h"

#include <cstdio>
#include <utility>

namespace {

void appendSpaces(TnString& out, int count) {
  for (int i = 0; i < count; ++i) out += ' ';
}

}  // namespace

TnDataTree::TnDataTree(const TnDataTree& other)
    : TnBase(other), key_(other.key_), value_(other.value_), children_(other.children_) {}

TnDataTree::TnDataTree(const TnString& value) : value_(value) {}

TnDataTree::TnDataTree(const TnString& key, const TnString& value) : key_(key), value_(value) {}

TnDataTree& TnDataTree::operator=(const TnDataTree& other) {
  copyFrom(other);
  return *this;
}

// Key and value are copied from the scratch copy and its children are moved, so the nodes the copy
// built are not built a second time.
void TnDataTree::copyFrom(const TnDataTree& other) {
  if (&other == this) return;
  // The source may be one of our own descendants, which replacing the children deletes, so the
  // copy is taken in full first.
  TnDataTree copy(other);
  key_ = copy.key_;
  value_ = copy.value_;
  children_ = std::move(copy.children_);
}

TnDataTree& TnDataTree::setKey(const TnString& key) {
  key_ = key;
  return *this;
}

TnDataTree& TnDataTree::setValue(const TnString& value) {
  value_ = value;
  return *this;
}

// For a node keyed "a" with value "1" and one child keyed "b" with no value, the text is
// "(a=1(b=))".
TnString TnDataTree::toText() const {
  TnString text;
  appendText(text);
  return text;
}

TnString TnDataTree::escape(const TnString& text) {
  TnString escaped;
  parenEscape(escaped, text.cStr(), text.length());
  return escaped;
}

void TnDataTree::appendText(TnString& out) const {
  out += '(';
  parenEscape(out, key_.cStr(), key_.length());
  out += '=';
  parenEscape(out, value_.cStr(), value_.length());
  for (int i = 0; i < childCount(); ++i) child(i)->appendText(out);
  out += ')';
}

// The adapter through which parseParenNode builds the tree. takeName and takeValue append, so a
// key read in several tokens accumulates. newChild allocates a node that adopt hands to the
// parent's list or discard deletes.
class TnDataTree::ParsedNode {
 public:
  using Token = TnString;
  explicit ParsedNode(TnDataTree* node) : node_(node) {}

  bool valid() const { return node_ != nullptr; }
  void takeName(const TnString& token) { node_->key_ += token; }
  void takeValue(const TnString& token) { node_->value_ += token; }
  static ParsedNode newChild() { return ParsedNode(new TnDataTree()); }
  bool adopt(ParsedNode& child) { return node_->children_.append(child.node_); }
  static void discard(ParsedNode& child) { delete child.node_; }

 private:
  TnDataTree* node_;
};

bool TnDataTree::parse(const TnString& text) {
  int32_t position = 0;
  return parseAt(text, position);
}

bool TnDataTree::parseAt(const TnString& text, int32_t& position) {
  if (position < 0 || position > text.length()) return false;
  // Parsed into a scratch node first, so that a refused text leaves this one untouched.
  TnDataTree parsed;
  const char* p = text.cStr() + position;
  const char* end = text.cStr() + text.length();
  ParsedNode node(&parsed);
  const TnTreeParse result = parseParenNode(p, end, node, 0);
  if (result == TnTreeParse::kRefused) return false;
  key_ += parsed.key_;
  value_ += parsed.value_;
  for (int i = 0; i < parsed.childCount(); ++i) {
    // A child the list refuses is deleted, since no list would own it otherwise.
    if (!children_.append(parsed.child(i))) delete parsed.child(i);
  }
  // Without releasing them, the scratch node's destructor would delete the children just moved
  // here.
  parsed.forgetChildren();
  // parseParenNode has moved p past what it consumed, and the position follows it.
  position = static_cast<int32_t>(p - text.cStr());
  return result == TnTreeParse::kParsed;
}

// An unkeyed child: a node whose first child is one of these counts as kArrayKind.
void TnDataTree::addValue(const TnString& value) { children_.append(new TnDataTree(value)); }

// A null node, or this node itself, is refused silently and stays the caller's. A duplicate key is
// appended beside the first one.
void TnDataTree::addChild(TnDataTree* node) {
  if (node != nullptr && node != this) children_.append(node);
}

int TnDataTree::findChild(const TnString& key) const {
  for (int i = 0; i < childCount(); ++i) {
    if (child(i)->key() == key) return i;
  }
  return -1;
}

// Replacing a child by itself must not delete it.
void TnDataTree::storeChild(int index, TnDataTree* node) {
  TnDataTree* old = child(index);
  if (old == node) return;
  children_.replaceAt(node, index);
  delete old;
}

// Only the first matching child is replaced: with children (a=1)(b=2)(a=3), set("a", "9") gives
// (a=9)(b=2)(a=3).
void TnDataTree::set(const TnString& key, const TnString& value) {
  const int index = findChild(key);
  if (index < 0) {
    children_.append(new TnDataTree(key, value));
  } else {
    storeChild(index, new TnDataTree(key, value));
  }
}

void TnDataTree::putChild(TnDataTree* node) {
  if (node == nullptr || node == this) return;
  // An unkeyed node matches the first unkeyed child and replaces it.
  const int index = findChild(node->key());
  if (index < 0) {
    children_.append(node);
  } else {
    storeChild(index, node);
  }
}

void TnDataTree::setChild(const TnString& key, TnDataTree* node) {
  if (node == nullptr) return;
  node->setKey(key);
  putChild(node);
}

bool TnDataTree::replaceChild(int index, TnDataTree* node) {
  if (node == nullptr || node == this || index < 0 || index >= childCount()) return false;
  storeChild(index, node);
  return true;
}

// Preorder: a node's key, then its value, then its children's. For (a=1(b=)) the list gains "a",
// "1" and "b"; the empty value of b is skipped.
void TnDataTree::flatten(TnStringList& out) const {
  if (key_.length() > 0) out.append(new TnString(key_));
  if (value_.length() > 0) out.append(new TnString(value_));
  for (int i = 0; i < childCount(); ++i) child(i)->flatten(out);
}

void TnDataTree::dump(int depth) const {
  TnString text;
  appendDump(text, depth);
  std::fwrite(text.cStr(), 1, static_cast<std::size_t>(text.length()), stdout);
}

void TnDataTree::appendDump(TnString& out, int depth) const {
  if (key_.length() > 0) {
    appendSpaces(out, depth + 1);
    out += key_;
    out += " => \n";
  }
  if (value_.length() > 0) {
    appendSpaces(out, depth + 1);
    out += value_;
    out += '\n';
  }
  const int shape = kind();
  if (shape == kLeafKind) return;
  appendSpaces(out, depth);
  out += shape == kHashKind ? "{\n" : "(\n";
  for (int i = 0; i < childCount(); ++i) child(i)->appendDump(out, depth + 1);
  appendSpaces(out, depth);
  out += shape == kHashKind ? "}\n" : ")\n";
}

// Only the first child decides: (x=(k=1)(=2)) is kHashKind although its second child has no key.
int TnDataTree::kind() const {
  if (childCount() == 0) return kLeafKind;
  return child(0)->key().length() > 0 ? kHashKind : kArrayKind;
}
