/*
 * Maps between codes and words by a linear table search; the first match wins, and otherwise is
 * returned when none matches.
 */
#include "core/TnCodeWords.h"

const char* wordOfCode(std::span<const TnCodeWord> table, int32_t code, const char* otherwise) {
  for (const TnCodeWord& entry : table) {
    if (entry.code == code) return entry.word;
  }
  return otherwise;
}

int32_t codeOfWord(std::span<const TnCodeWord> table, const TnString& word, int32_t otherwise) {
  for (const TnCodeWord& entry : table) {
    if (word == entry.word) return entry.code;
  }
  return otherwise;
}
