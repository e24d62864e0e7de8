#include "core/TnRegex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

namespace {

// Offset pairs of the match data: the whole match and one group for a yes/no match, the whole
// match and 33 groups when the groups are wanted.
constexpr uint32_t kMatchPairs = 2;
constexpr uint32_t kGroupPairs = 34;

// A line of a log needs a tiny fraction of these; a pattern that backtracks without end reaches
// them in well under a second. PCRE2 counts its match limit afresh at every start position, so
// the whole search is bounded apart: a callout before every item of the pattern counts the work
// of all start positions together, one step per item plus the bytes the matcher moved over
// since the last item (a repeat scans many bytes in one item), up to a base and a number per
// byte of the subject. The heap limit (in KiB) bounds the memory that backtracking keeps.
constexpr uint32_t kMatchLimit = 1000000;
constexpr uint32_t kDepthLimit = 100000;
constexpr uint32_t kHeapLimitKiB = 16 * 1024;
constexpr uint64_t kSearchBaseSteps = 1000000;
constexpr uint64_t kSearchStepsPerByte = 64;

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

using Code = std::unique_ptr<pcre2_code, CodeFree>;
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataFree>;
using MatchContext = std::unique_ptr<pcre2_match_context, MatchContextFree>;

TnString pcreMessage(int code) {
  PCRE2_UCHAR text[256];
  // A message too long for the buffer comes back truncated and NUL-terminated.
  pcre2_get_error_message(code, text, sizeof text);
  return TnString(reinterpret_cast<const char*>(text));
}

// The steps left to the whole search, and where in the subject the last item began.
struct SearchSteps {
  uint64_t left;
  PCRE2_SIZE position = 0;
};

int countStep(pcre2_callout_block* block, void* data) {
  auto* steps = static_cast<SearchSteps*>(data);
  const PCRE2_SIZE at = block->current_position;
  const uint64_t cost = 1 + (at > steps->position ? at - steps->position : steps->position - at);
  steps->position = at;
  if (cost > steps->left) return PCRE2_ERROR_MATCHLIMIT;
  steps->left -= cost;
  return 0;
}

MatchContext limitedContext(SearchSteps& steps) {
  MatchContext context(pcre2_match_context_create(nullptr));
  if (context) {
    pcre2_set_match_limit(context.get(), kMatchLimit);
    pcre2_set_depth_limit(context.get(), kDepthLimit);
    pcre2_set_heap_limit(context.get(), kHeapLimitKiB);
    pcre2_set_callout(context.get(), countStep, &steps);
  }
  return context;
}

void appendGroups(const TnString& subject, pcre2_match_data* data, int result, TnStringList& out) {
  const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data);
  for (int group = 1; group < result; ++group) {
    const PCRE2_SIZE start = offsets[2 * group];
    const PCRE2_SIZE end = offsets[2 * group + 1];
    if (start == PCRE2_UNSET || end < start) {
      out.append(new TnString());
    } else {
      out.append(new TnString(subject.cStr() + start, static_cast<int32_t>(end - start)));
    }
  }
}

}  // namespace

TnRegex::TnRegex(const TnString& pattern) : pattern_(pattern) {}

void TnRegex::setCaseless(bool caseless) {
  if (caseless) {
    options_ |= kCaseless;
  } else {
    options_ &= ~kCaseless;
  }
}

bool TnRegex::matches(const TnString& subject) { return run(subject, kMatchPairs, nullptr); }

bool TnRegex::matchGroups(const TnString& subject, TnStringList& out) {
  return run(subject, kGroupPairs, &out);
}

bool TnRegex::run(const TnString& subject, uint32_t pairs, TnStringList* groups) {
  errorText_.clear();
  const uint32_t compileOptions =
      PCRE2_AUTO_CALLOUT | ((options_ & kCaseless) != 0 ? PCRE2_CASELESS : 0);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  const Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.cStr()),
                                static_cast<PCRE2_SIZE>(pattern_.length()), compileOptions,
                                &errorCode, &errorOffset, nullptr));
  if (!code) {
    errorText_ = pcreMessage(errorCode);
    return false;
  }
  const MatchData data(pcre2_match_data_create(pairs, nullptr));
  SearchSteps steps{kSearchBaseSteps +
                    kSearchStepsPerByte * static_cast<uint64_t>(subject.length())};
  const MatchContext context = limitedContext(steps);
  if (!data || !context) {
    errorText_ = pcreMessage(PCRE2_ERROR_NOMEMORY);
    return false;
  }
  const int result =
      pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.cStr()),
                  static_cast<PCRE2_SIZE>(subject.length()), 0, 0, data.get(), context.get());
  if (result < 0) {
    if (result != PCRE2_ERROR_NOMATCH) errorText_ = pcreMessage(result);
    return false;
  }
  if (groups != nullptr) appendGroups(subject, data.get(), result, *groups);
  return true;
}
