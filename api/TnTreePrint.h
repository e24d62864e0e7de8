// Name/value trees shown to people: each named child on a line of its own as "name: value",
// list items as "index: value", nested children indented by three blanks per level.
#pragma once

#include "core/TnString.h"
#include "core/TnTextNode.h"

// The node's text at `depth`: a node with children starts a new line and writes one line per
// child; a node without children (or a missing one) is its value and a line feed.
[[nodiscard]] TnString prettyPrintTree(const TnTextNode* node, int depth);
// The tree of a paren text in the tag form; "" for an empty text.
[[nodiscard]] TnString textToTreeValue(const TnString& parenText);
// prettyPrintTree of the tree of a paren text, at depth 0.
[[nodiscard]] TnString textToTreePrint(const TnString& parenText);
