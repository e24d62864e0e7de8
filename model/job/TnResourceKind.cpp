#include "model/job/TnResourceKind.h"

#include "core/TnTokenizer.h"

namespace {

struct KindWord {
  int32_t kind;
  const char* word;
};

constexpr KindWord kKindWords[] = {
    {TN_RESOURCE_UNLIMITED, "unlimited"}, {TN_RESOURCE_HOST, "host"},
    {TN_RESOURCE_GLOBAL, "global"},       {TN_RESOURCE_SCOPED, "scoped"},
    {TN_RESOURCE_LICENSE, "license"},     {TN_RESOURCE_SCOPEDLICENSE, "scopedlicense"},
};

}  // namespace

TnString resourceKindWord(int32_t kind) {
  for (const KindWord& entry : kKindWords) {
    if (entry.kind == kind) return entry.word;
  }
  return "unknown";
}

int32_t resourceKindOfWord(const TnString& word) {
  for (const KindWord& entry : kKindWords) {
    if (word == entry.word) return entry.kind;
  }
  return 0;
}

TnString resourceKey(const TnString& kindWord, const TnString& name) {
  TnString key = kindWord;
  key.appendChar('.');
  key += name;
  return key;
}

TnResourceKey readResourceKey(const TnString& key) {
  TnString word;
  TnResourceKey read;
  splitAtDot(key, word, read.name);
  read.kind = resourceKindOfWord(word);
  return read;
}
