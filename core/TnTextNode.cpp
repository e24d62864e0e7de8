/*
 * Implements the node functions the header declares: making, querying, copying and freeing nodes,
 * writing the paren and tag forms, and parsing both back. Every text goes through replaceText,
 * which makes the new NUL-terminated copy before freeing the old one, so a failed allocation
 * leaves the node as it was. Both text forms are parsed through parseTree: the paren form uses the
 * shared parseParenNode grammar with BuiltNode as its handle, and the tag form uses TagReader, a
 * cursor that reads elements recursively. textNodeFree releases a tree recursively, while
 * textNodeCopy copies one with an explicit stack of pending nodes.
 */
#include "core/TnTextNode.h"

#include <climits>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/PlatformFiles.h"

namespace {

// Replaces an owned text by a copy of `count` bytes; false, with nothing changed, when memory is
// exhausted.
bool replaceText(char*& text, int32_t& length, const char* bytes, int32_t count) {
  // The size is count + 1 so the NUL fits after the bytes. The old text is deleted only after this
  // allocation succeeds.
  char* copy = new (std::nothrow) char[static_cast<std::size_t>(count) + 1];
  if (copy == nullptr) return false;
  if (count > 0) std::memcpy(copy, bytes, static_cast<std::size_t>(count));
  copy[count] = 0;
  delete[] text;
  text = copy;
  length = count;
  return true;
}

int setText(char*& text, int32_t& length, const char* source) {
  const std::size_t count = std::strlen(source);
  // The 32-bit length cannot hold a longer text, so 0 is returned and the node keeps its old text.
  if (count > INT32_MAX) return 0;
  return replaceText(text, length, source, static_cast<int32_t>(count)) ? 1 : 0;
}

// An empty name or value read from text stays absent.
void setParsedText(char*& text, int32_t& length, const TnString& token) {
  // A failed copy is ignored here, so a fresh node keeps its name or value absent.
  if (token.length() > 0) replaceText(text, length, token.cStr(), token.length());
}

bool growChildren(TnTextNode& node) {
  // Capacity goes 0, 1, 3, 7, 15, and so on. The check keeps 2c + 1 within INT32_MAX: c =
  // (INT32_MAX - 1) / 2 gives exactly INT32_MAX, and anything larger is refused.
  if (node.childCapacity > (INT32_MAX - 1) / 2) return false;
  const int32_t capacity = node.childCapacity * 2 + 1;
  auto** children = new (std::nothrow) TnTextNode*[static_cast<std::size_t>(capacity)];
  if (children == nullptr) return false;
  // Only the childCount filled slots are moved; the new slots past them are filled one by one by
  // textNodeAddChild.
  for (int32_t i = 0; i < node.childCount; ++i) children[i] = node.children[i];
  delete[] node.children;
  node.children = children;
  node.childCapacity = capacity;
  return true;
}

// A node with copies of the source's texts and room for exactly its children, none added yet;
// none when memory is exhausted.
TnTextNode* copyWithoutChildren(const TnTextNode& source) {
  auto* copy = new (std::nothrow) TnTextNode();
  if (copy == nullptr) return nullptr;
  // A missing text in the source stays missing in the copy; a present one, even an empty one, is
  // copied with its length.
  const bool copied = (source.name == nullptr ||
                       replaceText(copy->name, copy->nameLength, source.name, source.nameLength)) &&
                      (source.value == nullptr || replaceText(copy->value, copy->valueLength,
                                                              source.value, source.valueLength));
  // The array gets exactly childCount slots while childCount stays 0; textNodeCopy then fills it
  // by incrementing childCount, which never passes the capacity.
  if (copied && source.childCount > 0) {
    copy->children = new (std::nothrow) TnTextNode*[static_cast<std::size_t>(source.childCount)];
    copy->childCapacity = copy->children != nullptr ? source.childCount : 0;
  }
  // This one test catches both a failed text copy and a failed child array, because capacity 0
  // then differs from a nonzero childCount. The partial copy holds no children, so freeing it
  // releases only its texts.
  if (!copied || copy->childCapacity != source.childCount) {
    textNodeFree(copy);
    return nullptr;
  }
  return copy;
}

bool hasNamedFirstChild(const TnTextNode& node) {
  // A missing or empty name on the first child makes the node an array, whatever the later
  // children are called.
  return node.childCount > 0 && node.children[0]->nameLength > 0;
}

// Writers.

void appendParen(TnString& out, const TnTextNode& node) {
  // A missing name or value has length 0, so nothing is written for it and the "=" still separates
  // the two. For example, a bare node writes "(=)".
  out += '(';
  parenEscape(out, node.name, node.nameLength);
  out += '=';
  parenEscape(out, node.value, node.valueLength);
  for (int32_t i = 0; i < node.childCount; ++i) appendParen(out, *node.children[i]);
  out += ')';
}

void appendTabs(TnString& out, int depth) {
  for (int i = 0; i < depth; ++i) out += '\t';
}

void appendNameAttribute(TnString& out, const TnTextNode& node) {
  if (node.name == nullptr) return;
  out += " name = \"";
  parenEscape(out, node.name, node.nameLength);
  out += '"';
}

void appendTag(TnString& out, const TnTextNode& node, int depth) {
  appendTabs(out, depth);
  // A childless node is written on one line with its value inline. A node with children gets its
  // children one tab deeper, each on its own line, between the opening and closing tags.
  if (node.childCount == 0) {
    out += "<scalar";
    appendNameAttribute(out, node);
    out += '>';
    parenEscape(out, node.value, node.valueLength);
    out += "</scalar>\n";
    return;
  }
  const char* word = hasNamedFirstChild(node) ? "hash" : "array";
  out += '<';
  out += word;
  appendNameAttribute(out, node);
  out += ">\n";
  for (int32_t i = 0; i < node.childCount; ++i) appendTag(out, *node.children[i], depth + 1);
  appendTabs(out, depth);
  out += "</";
  out += word;
  out += ">\n";
}

// The paren parser's node: a tree node that owns what is read into it.
class BuiltNode {
 public:
  using Token = TnString;
  // Wraps the caller's root without owning it; nodes from newChild belong to parseParenNode until
  // adopt keeps them or discard frees them.
  explicit BuiltNode(TnTextNode* node) : node_(node) {}

  bool valid() const { return node_ != nullptr; }
  void takeName(const TnString& token) { setParsedText(node_->name, node_->nameLength, token); }
  void takeValue(const TnString& token) { setParsedText(node_->value, node_->valueLength, token); }
  // textNodeCreate may give none; valid() then reports false and parseParenNode refuses the whole
  // text.
  BuiltNode newChild() const { return BuiltNode(textNodeCreate()); }
  bool adopt(BuiltNode& child) { return textNodeAddChild(node_, child.node_) != 0; }
  static void discard(BuiltNode& child) { textNodeFree(child.node_); }

 private:
  TnTextNode* node_;
};

// Tag parser: a cursor over [p, end) that reads one element at a time. A failed element keeps
// what it consumed, so its parent goes on from there.
class TagReader {
 public:
  TagReader(const char* p, const char* end) : p_(p), end_(end) {}

  TnTreeParse element(TnTextNode& node, int depth) {
    skipBlanks();
    // A closing tag "</" fails rather than parses, which is how a container's loop stops at its
    // own end. The p_ + 1 check guards the read of p_[1].
    if (!at('<') || (p_ + 1 != end_ && p_[1] == '/')) return TnTreeParse::kFailed;
    // The depth is checked before anything is consumed, and a refusal carries up through every
    // level to parseTree.
    if (depth >= kTextTreeMaxDepth) return TnTreeParse::kRefused;
    ++p_;
    skipBlanks();
    // The word stops at a blank or ">", so for example "<scalar name=...>" gives "scalar".
    const std::string_view word = readUntil(">");
    if (word == "scalar") return scalar(node);
    if (word == "array" || word == "hash") return container(node, depth);
    // An unknown element ends right after its word.
    return TnTreeParse::kParsed;
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

  bool at(char c) const { return p_ != end_ && *p_ == c; }

  void skipBlanks() {
    while (p_ != end_ && isBlank(*p_)) ++p_;
  }

  // The bytes up to a blank, one of `stops` or the end.
  std::string_view readUntil(std::string_view stops) {
    const char* start = p_;
    while (p_ != end_ && !isBlank(*p_) && stops.find(*p_) == std::string_view::npos) ++p_;
    return {start, static_cast<std::size_t>(p_ - start)};
  }

  void skipPast(char c) {
    while (p_ != end_ && *p_ != c) ++p_;
    if (p_ != end_) ++p_;
  }

  void skipTo(char c) {
    while (p_ != end_ && *p_ != c) ++p_;
  }

  TnTreeParse scalar(TnTextNode& node) {
    readAttributes(node);
    // Leading blanks of the value are skipped but trailing ones are kept up to the next "<". For
    // example, "<scalar> 12 </scalar>" gives "12 ".
    skipPast('>');
    skipBlanks();
    const char* start = p_;
    skipTo('<');
    setParsedText(node.value, node.valueLength, TnString(start, static_cast<int32_t>(p_ - start)));
    // A scalar without a closing tag fails, but the value it read stays set on the node.
    return closingTag() ? TnTreeParse::kParsed : TnTreeParse::kFailed;
  }

  TnTreeParse container(TnTextNode& node, int depth) {
    readAttributes(node);
    skipPast('>');
    skipTo('<');
    // Children are read until one is not parsed. A failed child is freed, but the bytes it
    // consumed stay consumed, and the loop ends; a refused child ends the whole parse.
    for (;;) {
      TnTextNode* child = textNodeCreate();
      if (child == nullptr) return TnTreeParse::kRefused;
      const TnTreeParse result = element(*child, depth + 1);
      if (result != TnTreeParse::kParsed) {
        textNodeFree(child);
        if (result == TnTreeParse::kRefused) return result;
        break;
      }
      // Adding fails only when memory is exhausted; the child is freed here because the node never
      // took it.
      if (textNodeAddChild(&node, child) == 0) {
        textNodeFree(child);
        return TnTreeParse::kRefused;
      }
    }
    return closingTag() ? TnTreeParse::kParsed : TnTreeParse::kFailed;
  }

  // Attributes up to ">" or the end; only "name" is kept. Every round consumes at least one
  // byte, since it starts on a byte that is neither a blank nor ">".
  void readAttributes(TnTextNode& node) {
    for (skipBlanks(); p_ != end_ && *p_ != '>'; skipBlanks()) {
      const std::string_view attribute = readUntil(">=");
      skipBlanks();
      // An attribute without "=" is dropped. A later "name" attribute with a non-empty value
      // replaces an earlier one.
      if (!at('=')) continue;
      ++p_;
      skipBlanks();
      const std::string_view value = readAttributeValue();
      if (attribute == "name") {
        setParsedText(node.name, node.nameLength,
                      TnString(value.data(), static_cast<int32_t>(value.size())));
      }
    }
  }

  std::string_view readAttributeValue() {
    // An unquoted value ends at a blank, ">" or "=". A quoted one may hold blanks and ">" and runs
    // to the matching quote, or to the end when it is unclosed.
    if (!at('"') && !at('\'')) return readUntil(">=");
    const char quote = *p_++;
    const char* start = p_;
    skipTo(quote);
    const std::string_view value(start, static_cast<std::size_t>(p_ - start));
    if (p_ != end_) ++p_;
    return value;
  }

  // "</", a word that is not compared with the opening one, and everything up to ">".
  bool closingTag() {
    skipBlanks();
    // p_[1] is read only after checking that it lies before end_.
    if (!at('<') || p_ + 1 == end_ || p_[1] != '/') return false;
    skipTo('>');
    if (p_ == end_) return false;
    ++p_;
    return true;
  }

  const char* p_;
  const char* end_;
};

using TreeParser = TnTreeParse (*)(const char* text, std::size_t length, TnTextNode& root);

TnTreeParse parseParenText(const char* text, std::size_t length, TnTextNode& root) {
  const char* p = text;
  BuiltNode node(&root);
  // The cursor's final position is not used, so whatever follows the root element is ignored.
  return parseParenNode(p, text + length, node, 0);
}

TnTreeParse parseTagText(const char* text, std::size_t length, TnTextNode& root) {
  return TagReader(text, text + length).element(root, 0);
}

// The root is kept whether or not it parsed: reading is lenient, short of refusing a text that
// nests too deep.
TnTextNode* parseTree(const char* text, TreeParser parser) {
  if (text == nullptr || *text == 0) return nullptr;
  TnTextNode* root = textNodeCreate();
  if (root == nullptr) return nullptr;
  // A kFailed parse still returns the root with whatever it read; only kRefused frees the root and
  // gives none.
  if (parser(text, std::strlen(text), *root) == TnTreeParse::kRefused) {
    textNodeFree(root);
    return nullptr;
  }
  return root;
}

}  // namespace

TnTextNode* textNodeCreate() { return new (std::nothrow) TnTextNode(); }

int textNodeFree(TnTextNode* node) {
  if (node == nullptr) return 0;
  // Children are freed before the array that holds them, recursing as deep as the tree goes.
  for (int32_t i = 0; i < node->childCount; ++i) textNodeFree(node->children[i]);
  delete[] node->children;
  delete[] node->name;
  delete[] node->value;
  delete node;
  return 1;
}

int textNodeSetName(TnTextNode* node, const char* text) {
  if (node == nullptr || text == nullptr) return 0;
  return setText(node->name, node->nameLength, text);
}

int textNodeSetValue(TnTextNode* node, const char* text) {
  if (node == nullptr || text == nullptr) return 0;
  return setText(node->value, node->valueLength, text);
}

const char* textNodeName(const TnTextNode* node) { return node ? node->name : nullptr; }

const char* textNodeValue(const TnTextNode* node) { return node ? node->value : nullptr; }

int32_t textNodeNameLength(const TnTextNode* node) { return node ? node->nameLength : 0; }

int32_t textNodeValueLength(const TnTextNode* node) { return node ? node->valueLength : 0; }

int32_t textNodeChildCount(const TnTextNode* node) { return node ? node->childCount : 0; }

TnTextNode* textNodeChild(const TnTextNode* node, int32_t index) {
  if (node == nullptr || index < 0 || index >= node->childCount) return nullptr;
  return node->children[index];
}

int textNodeAddChild(TnTextNode* node, TnTextNode* child) {
  // On failure the caller still owns the child.
  if (node == nullptr || child == nullptr || node == child) return 0;
  // The array grows only when it is full; if growing fails, the node is unchanged.
  if (node->childCount == node->childCapacity && !growChildren(*node)) return 0;
  node->children[node->childCount++] = child;
  return 1;
}

TnTextNode* textNodeCopy(const TnTextNode* node) {
  if (node == nullptr) return nullptr;
  TnTextNode* root = copyWithoutChildren(*node);
  // Copies whose children are still to be made, beside the nodes they copy; a leaf is copied
  // whole at once.
  std::vector<std::pair<const TnTextNode*, TnTextNode*>> pending;
  // A copy of a leaf root is already complete, and a failed root copy leaves pending empty, so
  // none is returned.
  if (root != nullptr && node->childCount > 0) pending.emplace_back(node, root);
  while (!pending.empty()) {
    // Every copy on the stack has room for exactly its source's children, so appending never
    // overflows. Each child is attached before its own children are copied, so freeing root on
    // failure also reaches the copies still pending.
    const auto [source, copy] = pending.back();
    pending.pop_back();
    for (int32_t i = 0; i < source->childCount; ++i) {
      const TnTextNode& sourceChild = *source->children[i];
      TnTextNode* child = copyWithoutChildren(sourceChild);
      if (child == nullptr) {
        textNodeFree(root);
        return nullptr;
      }
      copy->children[copy->childCount++] = child;
      if (sourceChild.childCount > 0) pending.emplace_back(&sourceChild, child);
    }
  }
  return root;
}

TnString textNodeToParenText(const TnTextNode* node) {
  TnString text;
  if (node != nullptr) appendParen(text, *node);
  return text;
}

TnString textNodeToTagText(const TnTextNode* node) {
  TnString text;
  if (node != nullptr) appendTag(text, *node, 0);
  return text;
}

TnTextNode* textNodeFromParenText(const char* text) { return parseTree(text, parseParenText); }

TnTextNode* textNodeFromTagText(const char* text) { return parseTree(text, parseTagText); }

TnTextNode* textNodeReadFile(const char* path) {
  PlatformFile file(path, PlatformFile::Mode::kRead);
  if (!file.isOpen()) return nullptr;
  TnString content;
  char chunk[4096];
  // Chunks are read until read gives 0 or less. An empty file gives an empty text, which the
  // parser turns into none. The text is taken up to its first NUL, because parseTree measures it
  // with strlen.
  for (int64_t count = 0; (count = file.read(chunk, sizeof chunk)) > 0;) {
    content.append(chunk, static_cast<int32_t>(count));
  }
  return textNodeFromParenText(content.cStr());
}

int textNodeWriteFile(const TnTextNode* node, const char* path) {
  if (node == nullptr) return 0;
  const TnString text = textNodeToParenText(node);
  // A node without name, value or children still writes "(=)", so a missing node is the only thing
  // that answers 0 before writing.
  return platformReplaceFile(path, text.cStr(), text.length(), PlatformReplaceKind::kShared) ? 1
                                                                                             : 0;
}

void parenEscape(TnString& out, const char* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    // These are the bytes the paren readers stop at or drop, so "a=b" is written as "a\=b" and
    // parenReadToken reads it back as "a=b".
    if (c == '\\' || c == '(' || c == ')' || c == '=') out += '\\';
    out += c;
  }
}
