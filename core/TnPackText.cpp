#include "core/TnPack.h"

// Reading of the text form. Text elements come with the tables that hold them; until then a
// record has no element to read from and every reader leaves its member unchanged.

int TnPack::fromText(const char*, int64_t) { return kReadNoRoot; }

void TnPack::unpackTextElement(TnTextElement* element) {
  if (element == nullptr) return;
  element_ = element;
  unpackText();
  element_ = nullptr;
}

void TnPack::readTextString(const char*, TnString&) {}
void TnPack::readTextInt(const char*, int32_t&) {}
void TnPack::readTextChar(const char*, char&) {}
void TnPack::readTextBool(const char*, bool&) {}
void TnPack::readTextFloat(const char*, float&) {}
void TnPack::readTextObject(const char*, TnPack&) {}
bool TnPack::hasTextField(const char*) const { return false; }
