// A name/value tree as a class: a key, a value and the child nodes it owns, written and read in
// the paren form (key=value(child)(child)...). It holds a job's data field as a tree.
#pragma once

#include <cstdint>

#include "core/TnBase.h"
#include "core/TnBaseList.h"
#include "core/TnString.h"
#include "core/TnStringList.h"
#include "core/TnTextNode.h"

class TnDataTree;

// The children of a tree node, which the list owns.
class TnDataTreeList : public TnBaseList<TnDataTree> {};

class TnDataTree : public TnBase {
 public:
  static constexpr int kTypeCode = 167;
  // What kind() answers: children under keys, children without keys, no children.
  static constexpr int kHashKind = 1;
  static constexpr int kArrayKind = 2;
  static constexpr int kLeafKind = 4;

  TnDataTree() = default;
  TnDataTree(const TnDataTree& other);
  explicit TnDataTree(const TnString& value);
  TnDataTree(const TnString& key, const TnString& value);
  ~TnDataTree() override = default;

  int typeCode() const override { return kTypeCode; }

  // Deep copies; copying from one of this tree's own descendants is safe.
  TnDataTree& operator=(const TnDataTree& other);
  void copyFrom(const TnDataTree& other);

  const TnString& key() const { return key_; }
  TnDataTree& setKey(const TnString& key);
  const TnString& value() const { return value_; }
  TnDataTree& setValue(const TnString& value);

  // The paren form, and a text with each of \ ( ) = escaped as it is written there.
  TnString toText() const;
  static TnString escape(const TnString& text);

  // Parses one node at `position` into this one, appending to its key and value and adding its
  // children, and moves `position` past it. False when no "(" stands there (nothing consumed)
  // and when the text nests deeper than kTextTreeMaxDepth (this node and position unchanged).
  bool parseAt(const TnString& text, int32_t& position);
  bool parse(const TnString& text);

  // Children. The tree owns every node handed to it, and deletes a child that another replaces.
  void addValue(const TnString& value);
  void addChild(TnDataTree* node);
  TnDataTree* child(int index) const { return children_.at(index); }
  int childCount() const { return children_.count(); }
  // Empties the list without deleting the nodes: whoever holds them owns them now.
  void forgetChildren() { children_.releaseAll(); }
  void clearChildren() { children_.clear(); }
  // Replaces the first child with this key by a new node, or appends one.
  void set(const TnString& key, const TnString& value);
  // Replaces the first child whose key equals the node's key by the node, or appends it.
  void putChild(TnDataTree* node);
  void setChild(const TnString& key, TnDataTree* node);
  // False, and the node still the caller's, when the index is out of range.
  bool replaceChild(int index, TnDataTree* node);

  // Appends every non-empty key and value, depth first.
  void flatten(TnStringList& out) const;
  // Prints the tree to standard output, indented by depth.
  void dump(int depth) const;
  int kind() const;

 private:
  int findChild(const TnString& key) const;
  void storeChild(int index, TnDataTree* node);
  void appendText(TnString& out) const;
  void appendDump(TnString& out, int depth) const;
  // A node as the paren grammar reads it (parseParenNode).
  class ParsedNode;

  TnString key_;
  TnString value_;
  TnDataTreeList children_;
};
