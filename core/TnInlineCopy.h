// Copies of short byte runs made inline. Writers and parsers copy many pieces of up to 16 bytes
// (names, values, a parser's events), where a call to memcpy for each costs more than the copy:
// such a piece is copied by two moves of one word size that may overlap, a longer one by memcpy.
#pragma once

#include <cstdint>
#include <cstring>

// The first and the last sizeof(Word) bytes of the run. REQUIRES: sizeof(Word) <= count <=
// 2 * sizeof(Word).
template <class Word>
[[gnu::always_inline]] inline void copyWordEnds(char* to, const char* from, int64_t count) {
  Word head;
  Word tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + count - static_cast<int64_t>(sizeof tail), sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + count - static_cast<int64_t>(sizeof tail), &tail, sizeof tail);
}

// Copies `count` bytes (none when it is not positive) and returns the end of the copy.
// REQUIRES: the runs do not overlap.
[[gnu::always_inline]] inline char* copyBytesInline(char* to, const char* from, int64_t count) {
  if (count > 16) {
    std::memcpy(to, from, static_cast<size_t>(count));
  } else if (count >= 8) {
    copyWordEnds<uint64_t>(to, from, count);
  } else if (count >= 4) {
    copyWordEnds<uint32_t>(to, from, count);
  } else if (count >= 2) {
    copyWordEnds<uint16_t>(to, from, count);
  } else if (count == 1) {
    *to = *from;
  }
  return to + (count > 0 ? count : 0);
}
