/*
 * Maps resource kind codes to their words and back through one shared table. It also builds and
 * splits the kind.name keys of resources.
 */
#include "model/job/TnResourceKind.h"

#include "core/TnCodeWords.h"
#include "core/TnTokenizer.h"

namespace {

constexpr TnCodeWord kKindWords[] = {
    {TN_RESOURCE_UNLIMITED, "unlimited"}, {TN_RESOURCE_HOST, "host"},
    {TN_RESOURCE_GLOBAL, "global"},       {TN_RESOURCE_SCOPED, "scoped"},
    {TN_RESOURCE_LICENSE, "license"},     {TN_RESOURCE_SCOPEDLICENSE, "scopedlicense"},
};

}  // namespace

TnString resourceKindWord(int32_t kind) { return wordOfCode(kKindWords, kind, "unknown"); }

int32_t resourceKindOfWord(const TnString& word) { return codeOfWord(kKindWords, word, 0); }

TnString resourceKey(const TnString& kindWord, const TnString& name) {
  TnString key = kindWord;
  key.appendChar('.');
  key += name;
  return key;
}

// An unknown word before the dot still yields its name, with kind 0.
TnResourceKey readResourceKey(const TnString& key) {
  TnString word;
  TnResourceKey read;
  splitAtDot(key, word, read.name);
  read.kind = resourceKindOfWord(word);
  return read;
}
