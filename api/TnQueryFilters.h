// Query filters from a name and a text of values, as job selections build them: the values are
// the words of the text between tabs, commas and line feeds, each with an optional comparison
// character of its own (">5" is the value 5 compared with '>').
#pragma once

#include <memory>

#include "core/TnString.h"
#include "model/job/TnFilter.h"

// A filter of the name (sign '=', not negated) accepting each word of `values` as one field;
// none when `values` is empty. Runs of separators, and separators at either end, make no empty
// words.
[[nodiscard]] std::unique_ptr<TnFilter> makeFilter(const TnString& name, const TnString& values);
