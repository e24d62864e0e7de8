// Reading of the text form: expat parses the text into a tree of text elements, from which
// each record takes its fields by name (core/TnTextReader.h).
#include "core/TnPack.h"
#include "core/TnTextElement.h"
#include "core/TnTextReader.h"

int TnPack::fromText(const char* text, int64_t length) {
  TnTextTree tree;
  switch (tree.parse(text, length)) {
    case TnTextTree::Parse::kNoParser:
      return kReadNoRoot;
    case TnTextTree::Parse::kMalformed:
      return kReadMalformedText;
    case TnTextTree::Parse::kDocumentType:
      return kReadDocumentType;
    case TnTextTree::Parse::kParsed:
      break;
  }
  TnTextElement* root = tree.root();
  const std::optional<std::string_view> version = root->findValue("version");
  if (!version) return kReadTooShort;
  if (textValueToInt(*version) != kFormVersion) return kReadWrongVersion;
  TnTextReader in(tree);
  in.readRecord(root->findObject(TnTextTree::kAfterScalar), *this);
  return tree.overMemoryBound() ? kReadOverMemoryBound : kReadOk;
}

bool TnPack::readTextObject(const char* name, TnPack& record) {
  TnTextReader* in = TnTextReader::readingOf(*this);
  return in != nullptr && in->readObject(name, record);
}
