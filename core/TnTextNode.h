// Name/value text trees as a plain node structure handled by free functions, with the two texts
// they travel in: the compact paren form (name=value(child)(child)...) and the indented tag form
// shown to people. A node owns its name, its value, its child array and every child.
#pragma once

#include <cstdint>

#include "core/TnString.h"

// Use the functions below rather than the members. A node with children is a hash when its first
// child has a name and an array otherwise; a node without children is a scalar.
struct TnTextNode {
  char* name = nullptr;  // NUL-terminated, or none
  int32_t nameLength = 0;
  char* value = nullptr;  // NUL-terminated, or none
  int32_t valueLength = 0;
  TnTextNode** children = nullptr;
  int32_t childCount = 0;
  int32_t childCapacity = 0;
};

// Every function accepts a missing node and then does nothing and answers 0, none or false.
TnTextNode* textNodeCreate();
// Frees the node, its texts and all its descendants; 1.
int textNodeFree(TnTextNode* node);
// Replace the text by a copy; 0 when node or text is missing, else 1.
int textNodeSetName(TnTextNode* node, const char* text);
int textNodeSetValue(TnTextNode* node, const char* text);
const char* textNodeName(const TnTextNode* node);
const char* textNodeValue(const TnTextNode* node);
int32_t textNodeNameLength(const TnTextNode* node);
int32_t textNodeValueLength(const TnTextNode* node);
int32_t textNodeChildCount(const TnTextNode* node);
// None when the index is out of range.
TnTextNode* textNodeChild(const TnTextNode* node, int32_t index);
// The node owns the child from then on; 0 when either is missing (or they are the same), else 1.
int textNodeAddChild(TnTextNode* node, TnTextNode* child);
// A new tree that the caller frees, holding copies of the node's texts and of all its
// descendants; none for a missing node, or when memory is exhausted. Copies without recursion,
// however deep the tree.
TnTextNode* textNodeCopy(const TnTextNode* node);

// The writers give the whole text; empty only for a missing node.
TnString textNodeToParenText(const TnTextNode* node);
TnString textNodeToTagText(const TnTextNode* node);

// The parsers give a new tree that the caller frees: none for a missing or empty text, and none
// for a text nested deeper than kTextTreeMaxDepth. Otherwise they are lenient: a text that does
// not start with an element gives an empty node, and what follows the root is ignored.
TnTextNode* textNodeFromParenText(const char* text);
TnTextNode* textNodeFromTagText(const char* text);

// The paren form in a file. Reading gives none when the file cannot be opened or is empty;
// writing replaces the file whole (platformReplaceFile) and answers 1 only when it did.
TnTextNode* textNodeReadFile(const char* path);
int textNodeWriteFile(const TnTextNode* node, const char* path);

// Paren-form pieces shared with TnDataTree and with readers that make no tree.
//
// Parsed trees are walked recursively by their users, so the parsers refuse a text nested deeper
// than this rather than build a tree that would exhaust the stack of whoever walks it.
constexpr int kTextTreeMaxDepth = 1000;

// kRefused: nested deeper than kTextTreeMaxDepth (or out of memory); the whole text is refused.
enum class TnTreeParse { kParsed, kFailed, kRefused };

// Appends the bytes with each of \ ( ) = preceded by a backslash.
void parenEscape(TnString& out, const char* bytes, int32_t count);

// Appends to `token` (`token += byte`) the bytes of [p, end) up to the first unescaped byte of
// `stops` and returns the position of that byte, or `end`. A backslash is dropped and the byte
// after it taken literally; a backslash as the very last byte is dropped.
template <class Token>
const char* parenReadToken(const char* p, const char* end, const char* stops, Token& token) {
  // The stops are one or two bytes: compared in place, rather than searched for at every byte.
  const auto isStop = [stops](char c) {
    for (const char* stop = stops; *stop != 0; ++stop) {
      if (*stop == c) return true;
    }
    return false;
  };
  while (p != end && !isStop(*p)) {
    if (*p == '\\' && ++p == end) break;
    token += *p++;
  }
  return p;
}

// The one grammar of every paren reader: reads the node at p, leaving p past it. A node is "(",
// the name up to "=", the value up to "(" or ")", its children, and ")"; bytes between children
// are skipped one by one, and a missing ")" at the end is tolerated. What a node becomes is the
// reader's `Node`, a handle that offers:
//   Node::Token            what a name or value is read into (`+= byte`, `clear()`);
//   takeName(const Token&), takeValue(const Token&)    the node's two texts, once each;
//   Node newChild()        a child to read into; valid() is false when none could be made;
//   bool adopt(Node&)      keeps a child read whole; false when it cannot;
//   static discard(Node&)  gives up a child not kept.
// A child that is not kept refuses the whole text.
template <class Node>
TnTreeParse parseParenNode(const char*& p, const char* end, Node& node, int depth) {
  if (p == end || *p != '(') return TnTreeParse::kFailed;
  if (depth >= kTextTreeMaxDepth) return TnTreeParse::kRefused;
  ++p;
  typename Node::Token token;
  p = parenReadToken(p, end, "=", token);
  node.takeName(token);
  if (p != end) ++p;
  token.clear();
  p = parenReadToken(p, end, "()", token);
  node.takeValue(token);
  while (p != end && *p != ')') {
    if (*p != '(') {
      ++p;
      continue;
    }
    Node child = node.newChild();
    const bool kept = child.valid() &&
                      parseParenNode(p, end, child, depth + 1) != TnTreeParse::kRefused &&
                      node.adopt(child);
    if (!kept) {
      Node::discard(child);
      return TnTreeParse::kRefused;
    }
  }
  if (p != end) ++p;
  return TnTreeParse::kParsed;
}
