/*
 * Parses paren text into a node tree held by a unique_ptr whose deleter calls textNodeFree, so the
 * tree is freed once the printed text has been built.
 */
#include "api/TnTreePrint.h"

#include <memory>

namespace {

struct NodeFree {
  void operator()(TnTextNode* node) const { textNodeFree(node); }
};
using OwnedNode = std::unique_ptr<TnTextNode, NodeFree>;

OwnedNode parseParen(const TnString& text) { return OwnedNode(textNodeFromParenText(text.cStr())); }

void appendIndent(TnString& out, int depth) {
  for (int i = 0; i < depth; ++i) out += "   ";
}

}  // namespace

TnString prettyPrintTree(const TnTextNode* node, int depth) {
  TnString out;
  const int32_t children = textNodeChildCount(node);
  if (children == 0) {
    const char* value = textNodeValue(node);
    // A leaf without a value still yields its line feed.
    if (value != nullptr) out.append(value, textNodeValueLength(node));
    out += '\n';
    return out;
  }
  out += '\n';
  // Only the first child decides between names and indexes for all siblings. For two unnamed
  // leaves "a" and "b" at depth 0, the result is a line feed followed by the lines "0: a" and "1:
  // b".
  const bool named = textNodeNameLength(textNodeChild(node, 0)) > 0;
  for (int32_t i = 0; i < children; ++i) {
    const TnTextNode* child = textNodeChild(node, i);
    appendIndent(out, depth);
    if (named) {
      out.append(textNodeName(child), textNodeNameLength(child));
    } else {
      out.appendInt(i);
    }
    out += ": ";
    out += prettyPrintTree(child, depth + 1);
  }
  return out;
}

TnString textToTreeValue(const TnString& parenText) {
  if (parenText.length() == 0) return TnString();
  return textNodeToTagText(parseParen(parenText).get());
}

TnString textToTreePrint(const TnString& parenText) {
  return prettyPrintTree(parseParen(parenText).get(), 0);
}
