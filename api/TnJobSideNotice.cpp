/*
 * Writes a notice line plus a line feed to stdout, or to stdout then stderr, without flushing;
 * flushOutputStreams does the flushing.
 */
#include "api/TnJobSideNotice.h"

#include <cstdio>

namespace {

void writeLine(std::FILE* stream, const TnString& line) {
  // Exactly length() bytes go out, embedded zero bytes included.
  std::fwrite(line.cStr(), 1, static_cast<size_t>(line.length()), stream);
  std::fputc('\n', stream);
}

}  // namespace

void writeNoticeOut(const TnString& line) { writeLine(stdout, line); }

void writeNoticeBoth(const TnString& line) {
  writeLine(stdout, line);
  writeLine(stderr, line);
}

void flushOutputStreams() { std::fflush(nullptr); }
