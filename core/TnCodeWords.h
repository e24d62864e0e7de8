// Tables of the words that name the codes of an enumeration (a resource's kind, a variable's
// scope, a callback's language): the word of a code and the code of a word, compared exactly and
// whole, in table order.
#pragma once

#include <cstdint>
#include <span>

#include "core/TnString.h"

struct TnCodeWord {
  int32_t code;
  const char* word;
};

// The word of the first entry with the code; `otherwise` when none has it.
const char* wordOfCode(std::span<const TnCodeWord> table, int32_t code, const char* otherwise);
// The code of the first entry with the word; `otherwise` when none has it.
int32_t codeOfWord(std::span<const TnCodeWord> table, const TnString& word, int32_t otherwise);
