// Frame-range texts read into a list of frames. What the list writes back as a compressed range
// text, and as chunk texts, reads back as the same frames.
#include "core/TnRangeList.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The frames of the texts, sorted and without duplicates.
bool readAll(const TnStringList& texts, TnRangeList& out) {
  for (int i = 0; i < texts.count(); ++i) {
    if (!out.parseText(*texts.at(i))) return false;
  }
  out.sortUnique();
  return true;
}

bool sameFrames(const TnRangeList& a, const TnRangeList& b) {
  if (a.count() != b.count()) return false;
  for (int i = 0; i < a.count(); ++i) {
    if (a.at(i) != b.at(i)) return false;
  }
  return true;
}

// The checks write and read every frame several times over; a list this long shows all they
// can show, and a longer one (up to kMaxRangeFrames) is only parsed.
constexpr int kCheckedFrames = 100'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int order = data[0] % 7;
  const int chunk = data[0] / 7 + 1;
  const TnString text = fuzzString(data + 1, size - 1);

  TnRangeList frames;
  if (!frames.parse(text)) {
    FUZZ_CHECK(frames.count() == 0 && frames.result() != TnRangeResult::ok);
    return 0;
  }
  if (frames.count() > kCheckedFrames) return 0;
  TnStringList compressed;
  compressed.append(new TnString(frames.toText()));
  TnRangeList reread;
  FUZZ_CHECK(readAll(compressed, reread));
  FUZZ_CHECK(sameFrames(frames, reread));

  TnStringList chunks;
  frames.splitIntoChunks(chunk, chunks);
  TnRangeList fromChunks;
  FUZZ_CHECK(readAll(chunks, fromChunks));
  FUZZ_CHECK(sameFrames(frames, fromChunks));

  TnStringList parts;
  frames.splitIntoCount(chunk, parts);
  applyRangeOrder(frames, order);
  FUZZ_CHECK(frames.containsAll(text));
  int start = 0;
  int end = 0;
  int step = 0;
  parseRangeTriple(text, start, end, step);
  return 0;
}
