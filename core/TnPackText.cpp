// Reading of the text form: expat parses the text into a tree of text elements, from which
// each record takes its fields by name.
#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/TnPack.h"
#include "core/TnTextElement.h"

namespace {

// Records nest a few levels deep; a text nesting objects deeper than this is refused as
// malformed rather than risking the stack when the tree is read.
constexpr int kMaxObjectDepth = 1000;

struct TextParse {
  XML_Parser parser = nullptr;
  TnTextTree tree;
  bool tooDeep = false;
};

// Called for every tag, so the first byte settles most of them without a call.
bool isObject(const XML_Char* name) { return name[0] == 'o' && std::strcmp(name, "object") == 0; }

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char**) {
  auto* parse = static_cast<TextParse*>(data);
  if (!isObject(name)) {
    parse->tree.openField(name);
    return;
  }
  if (parse->tree.openCount() > kMaxObjectDepth) {
    parse->tooDeep = true;
    XML_StopParser(parse->parser, XML_FALSE);
    return;
  }
  parse->tree.openObject();
}

// Every </object> closes an element opened by its <object>, so the root stays open below.
void XMLCALL endElement(void* data, const XML_Char* name) {
  auto* parse = static_cast<TextParse*>(data);
  if (isObject(name)) {
    parse->tree.closeObject();
  } else {
    parse->tree.closeField();
  }
}

void XMLCALL characterData(void* data, const XML_Char* bytes, int count) {
  if (count != 0) static_cast<TextParse*>(data)->tree.appendText(bytes, count);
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

// What atoi reads, saturated instead of overflowing, as the string class converts.
int textToInt(std::string_view text) {
  const long value = std::strtol(text.data(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace

int TnPack::fromText(const char* text, int64_t length) {
  TextParse parse;
  parse.parser = XML_ParserCreate(nullptr);
  if (parse.parser == nullptr) return kReadNoRoot;
  XML_SetUserData(parse.parser, &parse);
  XML_SetElementHandler(parse.parser, startElement, endElement);
  XML_SetCharacterDataHandler(parse.parser, characterData);
  const bool parsed = text != nullptr && length >= 0 && parseAll(parse.parser, text, length);
  XML_ParserFree(parse.parser);
  if (!parsed || parse.tooDeep) return kReadMalformedText;

  TnTextElement* root = parse.tree.finish();
  const std::optional<std::string_view> version = root->findValue("version");
  if (!version) return kReadTooShort;
  if (textToInt(*version) != 1) return kReadWrongVersion;
  unpackTextElement(root->findObject(TnTextTree::kAfterScalar));
  return kReadOk;
}

void TnPack::unpackTextElement(TnTextElement* element) {
  if (element == nullptr) return;
  TnTextElement* outer = element_;
  element_ = element;
  unpackText();
  element_ = outer;
}

std::optional<std::string_view> TnPack::textValue(const char* name) const {
  if (element_ == nullptr) return std::nullopt;
  return element_->findValue(name);
}

bool TnPack::hasTextField(const char* name) const {
  return element_ != nullptr &&
         (element_->findValue(name).has_value() || element_->findObject(name) != nullptr);
}

// As assigning a string would: the old text goes as a secret would if it was one, and the value
// read is not one.
void TnPack::readTextString(const char* name, TnString& value) {
  const std::optional<std::string_view> found = textValue(name);
  if (!found) return;
  value.assign(found->data(), static_cast<int32_t>(found->size()));
  value.setSecure(false);
}

void TnPack::readTextInt(const char* name, int32_t& value) {
  if (const std::optional<std::string_view> found = textValue(name)) value = textToInt(*found);
}

void TnPack::readTextChar(const char* name, char& value) {
  const std::optional<std::string_view> found = textValue(name);
  if (found && !found->empty()) value = static_cast<char>(textToInt(*found));
}

void TnPack::readTextBool(const char* name, bool& value) {
  if (const std::optional<std::string_view> found = textValue(name)) {
    value = textToInt(*found) != 0;
  }
}

void TnPack::readTextFloat(const char* name, float& value) {
  if (const std::optional<std::string_view> found = textValue(name)) {
    value = static_cast<float>(std::strtod(found->data(), nullptr));
  }
}

void TnPack::readTextObject(const char* name, TnPack& record) {
  if (element_ == nullptr || &record == this) return;
  record.unpackTextElement(element_->findObject(name));
}
