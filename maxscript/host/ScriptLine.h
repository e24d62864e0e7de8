// The reader of script files for the stand-in host: one call a line, a function's name followed
// by literal arguments separated by blanks (spaces or tabs):
//   "text" with the escapes \" \\ \n \t \r;  12 and -3 (32-bit integers);  2.5, -.5, 1e6 and 12.
//   (floats: a point or an exponent makes one);  #(1, "a", #()) (arrays, nested up to
//   kScriptArrayNestingLimit deep);  undefined.
// "--" where an argument could begin starts a comment to the end of the line; a line holding
// only blanks and a comment calls nothing. The reader looks only at the bytes of the line it is
// given and reports the first fault with its column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scripthost/ScriptValue.h"

// As deep as the host prints, so that every call read prints back in full.
inline constexpr int kScriptArrayNestingLimit = kValuePrintDepthLimit;

struct ScriptLiteral {
  enum class Kind { kString, kInteger, kFloat, kArray, kUndefined };

  Kind kind = Kind::kUndefined;
  std::string text;                     // kString
  int32_t integer = 0;                  // kInteger
  float real = 0.0f;                    // kFloat
  std::vector<ScriptLiteral> elements;  // kArray
};

struct ScriptCall {
  std::string name;
  std::vector<ScriptLiteral> arguments;
};

struct ScriptLineFault {
  int column = 0;  // from 1; one past the last byte when the line ended too soon
  std::string message;
};

enum class ScriptLineKind {
  kNothing,    // blank, or only a comment
  kCall,       // `call` holds the call
  kMalformed,  // `fault` says what is wrong, and where
};

// Reads one line (without its line feed). `call` and `fault` are filled afresh.
[[nodiscard]] ScriptLineKind readScriptLine(std::string_view line, ScriptCall& call,
                                            ScriptLineFault& fault);
