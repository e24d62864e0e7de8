// Packages between the host's values and the library's name/value text tree. A record's package
// is its data text holding a tree in paren form: a Hash array becomes a node whose children are
// named by the keys, a tagged array a node of unnamed children, anything else a leaf holding the
// value's text. Values always come back as Strings.
#pragma once

#include "core/TnString.h"
#include "core/TnTextNode.h"
#include "maxscript/TnResultAllowance.h"
#include "maxscript/TnValueConversion.h"

// None gives `undefined`; a leaf gives its value text as a String (`undefined` when empty); a
// node whose first child is named gives a Hash array (a later child without a name gets the key
// ""), any other node with children a tagged array. The node's own name and value are dropped.
[[nodiscard]] Value* packTreeToValue(const TnTextNode* node);

// Fills the node, its name already given, from the value: a tagged array's later elements become
// unnamed children, a Hash array's pairs children named by the keys (a trailing key without a
// value is ignored), any other array, and an empty one, leaves the node empty; any other value
// gives the node its text (an empty text leaves it absent, as parsing does). A shared array is
// converted once and its children copied wherever it stands. Charges the walk's conversion what
// each node takes in the paren form, and stops once the conversion has refused.
void valueToPackTree(const Value* value, TnTextNode& node, TnValueWalk walk);
// The value as a package text: converted into a fresh tree, written in paren form, and the tree
// freed. The String abc gives (=abc). The text is empty when the walk's conversion refuses the
// value; one whose text alone would take more than the conversion may still charge is refused
// before any of its tree is made.
[[nodiscard]] TnString valueToPackageText(const Value* value, TnValueWalk walk);
// The package text as a value; an empty text, and one that does not begin with "(", give
// `undefined`. What the values will take is charged to the allowance before any is made, read
// from the text exactly as its tree would be (each String with its text, each Array and its tag,
// each `undefined` in its slot): `undefined` when they would pass it.
[[nodiscard]] Value* packageTextToValue(const TnString& text, TnResultAllowance& allowance);
