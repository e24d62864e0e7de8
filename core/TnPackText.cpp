// Reading of the text form: expat parses the text into a tree of text elements, from which
// each record takes its fields by name (core/TnTextReader.h).
#include "core/TnPack.h"
#include "core/TnTextElement.h"
#include "core/TnTextReader.h"

namespace {

int parseResult(TnTextTree::Parse parse) {
  switch (parse) {
    case TnTextTree::Parse::kNoParser:
      return kReadNoRoot;
    case TnTextTree::Parse::kMalformed:
      return kReadMalformedText;
    case TnTextTree::Parse::kDocumentType:
      return kReadDocumentType;
    case TnTextTree::Parse::kParsed:
    case TnTextTree::Parse::kItemsSpent:
      break;
  }
  return kReadOk;
}

}  // namespace

// A list of records reads its elements ahead while the text is parsed. Where that would spend
// the allowance, the order in which the elements were charged could matter, so the text is
// read again without reading ahead, before anything has gone into the record.
int TnPack::fromText(const char* text, int64_t length) {
  if (const int64_t itemCharge = textItemCharge(); itemCharge > 0) {
    TnTextTree tree;
    const TnTextTree::Parse parse = tree.parseReadingItems(text, length, *this, itemCharge);
    if (parse != TnTextTree::Parse::kItemsSpent) {
      if (parse != TnTextTree::Parse::kParsed) return parseResult(parse);
      if (tree.itemsFit(itemCharge)) return readTextDocument(tree, *this);
    }
  }
  TnTextTree tree;
  const TnTextTree::Parse parse = tree.parse(text, length);
  if (parse != TnTextTree::Parse::kParsed) return parseResult(parse);
  return readTextDocument(tree, *this);
}

bool TnPack::readTextObject(const char* name, TnPack& record) {
  TnTextReader* in = TnTextReader::readingOf(*this);
  return in != nullptr && in->readObject(name, record);
}
