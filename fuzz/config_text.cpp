// Key-and-value configuration texts (tn.conf, job.conf): the parser, the writer of the options
// it read, and the merge of those options into a template, which here is the same text.
#include "config/TnConfig.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool closesBalanced(const TnString& value) {
  int32_t depth = 0;
  for (int32_t i = 0; i < value.length(); ++i) {
    if (value.charAt(i) == '{') ++depth;
    if (value.charAt(i) == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

bool endsBare(char c) {
  return c == '#' || c == '\r' || c == '\n' || c == '\t' || c == ' ' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The writer escapes nothing, so a value reads back only when the form it is written in
// cannot end early: braces that balance, double quotes around a value without one, or a bare
// word that opens no quote or brace.
bool writable(const TnString& value) {
  if (value.hasLineBreak()) return closesBalanced(value);
  if (value.containsChar(' ') || value.containsChar('\t')) return !value.containsChar('"');
  if (value.length() == 0) return true;
  const char first = value.charAt(0);
  if (first == '\'' || first == '"' || first == '{') return false;
  for (int32_t i = 0; i < value.length(); ++i) {
    if (endsBare(value.charAt(i))) return false;
  }
  return true;
}

bool allWritable(const TnConfig& config) {
  TnStringList names;
  config.keys(names);
  for (int i = 0; i < names.count(); ++i) {
    if (!writable(config.value(*names.at(i)))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TnString text = fuzzString(data, size);
  TnConfig first;
  first.parseText(text);
  if (allWritable(first)) {
    TnConfig second;
    second.parseText(first.text());
    FUZZ_CHECK(second.count() == first.count());
    FUZZ_CHECK(first.equals(second) && second.equals(first));
  }
  const TnString merged = first.mergeIntoTemplate(text);
  TnConfig remerged;
  remerged.parseText(merged);
  return 0;
}
