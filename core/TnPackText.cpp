// Reading of the text form: expat parses the text into a tree of text elements, from which
// each record takes its fields by name.
#include <expat.h>

#include <climits>
#include <cstring>
#include <memory>

#include "core/TnPack.h"
#include "core/TnTextElement.h"

namespace {

// Records nest a few levels deep; a text nesting objects deeper than this is refused as
// malformed rather than risking the stack when the tree is read or freed.
constexpr int kMaxObjectDepth = 1000;

struct TextParse {
  XML_Parser parser = nullptr;
  TnElementStack stack;
  bool tooDeep = false;
};

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char**) {
  auto* parse = static_cast<TextParse*>(data);
  if (std::strcmp(name, "object") != 0) {
    parse->stack.top()->openField(name);
    return;
  }
  if (parse->stack.count() > kMaxObjectDepth) {
    parse->tooDeep = true;
    XML_StopParser(parse->parser, XML_FALSE);
    return;
  }
  parse->stack.append(new TnTextElement());
}

void XMLCALL endElement(void* data, const XML_Char* name) {
  auto* parse = static_cast<TextParse*>(data);
  if (std::strcmp(name, "object") != 0) {
    parse->stack.top()->closeField();
    return;
  }
  // Every </object> closes an element pushed by its <object>, so the root stays below.
  TnTextElement* closed = parse->stack.pop();
  parse->stack.top()->adoptObject(closed);
}

void XMLCALL characterData(void* data, const XML_Char* bytes, int count) {
  if (count != 0) static_cast<TextParse*>(data)->stack.top()->appendText(bytes, count);
}

// Parses the whole text, in pieces when it is longer than one parser call takes.
bool parseAll(XML_Parser parser, const char* text, int64_t length) {
  constexpr int64_t kPiece = INT_MAX / 2;
  do {
    const int64_t piece = length < kPiece ? length : kPiece;
    length -= piece;
    if (XML_Parse(parser, text, static_cast<int>(piece), length == 0) != XML_STATUS_OK) {
      return false;
    }
    text += piece;
  } while (length > 0);
  return true;
}

}  // namespace

int TnPack::fromText(const char* text, int64_t length) {
  TextParse parse;
  parse.parser = XML_ParserCreate(nullptr);
  if (parse.parser == nullptr) return kReadNoRoot;
  parse.stack.append(new TnTextElement());
  XML_SetUserData(parse.parser, &parse);
  XML_SetElementHandler(parse.parser, startElement, endElement);
  XML_SetCharacterDataHandler(parse.parser, characterData);
  const bool parsed = text != nullptr && length >= 0 && parseAll(parse.parser, text, length);
  XML_ParserFree(parse.parser);
  if (!parsed || parse.tooDeep) return kReadMalformedText;

  std::unique_ptr<TnTextElement> root(parse.stack.pop());
  if (!root) return kReadNoRoot;
  const TnString* version = root->values().find("version");
  if (version == nullptr) return kReadTooShort;
  if (version->toInt() != 1) return kReadWrongVersion;
  unpackTextElement(root->objects().find(TnTextElement::kAfterScalar));
  return kReadOk;
}

void TnPack::unpackTextElement(TnTextElement* element) {
  if (element == nullptr) return;
  TnTextElement* outer = element_;
  element_ = element;
  unpackText();
  element_ = outer;
}

const TnString* TnPack::textValue(const char* name) const {
  return element_ != nullptr ? element_->values().find(name) : nullptr;
}

bool TnPack::hasTextField(const char* name) const {
  return element_ != nullptr &&
         (element_->values().find(name) != nullptr || element_->objects().find(name) != nullptr);
}

void TnPack::readTextString(const char* name, TnString& value) {
  if (const TnString* found = textValue(name)) value = *found;
}

void TnPack::readTextInt(const char* name, int32_t& value) {
  if (const TnString* found = textValue(name)) value = found->toInt();
}

void TnPack::readTextChar(const char* name, char& value) {
  const TnString* found = textValue(name);
  if (found != nullptr && found->length() > 0) value = static_cast<char>(found->toInt());
}

void TnPack::readTextBool(const char* name, bool& value) {
  if (const TnString* found = textValue(name)) value = found->toInt() != 0;
}

void TnPack::readTextFloat(const char* name, float& value) {
  if (const TnString* found = textValue(name)) value = static_cast<float>(found->toDouble());
}

void TnPack::readTextObject(const char* name, TnPack& record) {
  if (element_ == nullptr || &record == this) return;
  record.unpackTextElement(element_->objects().find(name));
}
