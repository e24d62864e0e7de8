// Name/value text trees. In the paren form (name=value(child)...) what a parsed tree writes
// parses back into a tree that writes the same text, and so does the tree's copy. The tag form is
// for people: its reader keeps the writer's escapes and drops leading blanks, so it is parsed and
// written only.
#include <string>

#include "core/TnTextNode.h"
#include "fuzz/FuzzSupport.h"

namespace {

void checkParenForm(const char* text) {
  TnTextNode* first = textNodeFromParenText(text);
  if (first == nullptr) return;
  const TnString written = textNodeToParenText(first);
  TnTextNode* copy = textNodeCopy(first);
  FUZZ_CHECK(copy != nullptr && textNodeToParenText(copy) == written);
  textNodeFree(copy);
  textNodeToTagText(first);
  textNodeFree(first);
  TnTextNode* second = textNodeFromParenText(written.cStr());
  FUZZ_CHECK(second != nullptr);
  const TnString rewritten = textNodeToParenText(second);
  textNodeFree(second);
  FUZZ_CHECK(written == rewritten);
}

void readTagForm(const char* text) {
  TnTextNode* tree = textNodeFromTagText(text);
  textNodeToTagText(tree);
  textNodeToParenText(tree);
  textNodeFree(tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The parsers take NUL-terminated texts.
  const std::string text(reinterpret_cast<const char*>(data), size);
  checkParenForm(text.c_str());
  readTagForm(text.c_str());
  return 0;
}
