/*
 * Reads one line into a ScriptCall with a cursor, LineReader. readCall reads the name, then
 * alternates blanks and literals until the end of the line or "--". readLiteral picks string,
 * array, number or the word undefined from the first byte, and arrays recurse back into it. Every
 * fault goes through failAt, which writes a column counted from 1 and a message into the caller's
 * fault and marks the line malformed, and the first fault ends reading.
 */
#include "maxscript/host/ScriptLine.h"

#include <charconv>
#include <system_error>
#include <utility>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameByte(char c) { return isNameStart(c) || isDigit(c); }

constexpr const char* kExpectedLiteral =
    "expected an argument: a string in double quotes, a number, #(...) or undefined";

// A cursor over one line that never reads past its end, and the fault that stopped it.
class LineReader {
 public:
  LineReader(std::string_view line, ScriptLineFault& fault) : line_(line), fault_(fault) {}

  ScriptLineKind readCall(ScriptCall& call) {
    // The whole line is searched for a NUL first, and the fault's column is the NUL's position
    // plus one.
    const size_t nul = line_.find('\0');
    if (nul != std::string_view::npos) return failAt(nul, "the line holds a NUL byte");
    skipBlanks();
    if (atCallEnd()) return ScriptLineKind::kNothing;
    if (!isNameStart(peek())) return failAt(at_, "a call begins with a function's name");
    const size_t start = at_;
    while (!atEnd() && isNameByte(peek())) ++at_;
    call.name = std::string(line_.substr(start, at_ - start));
    while (true) {
      // After the name and after each argument, only a blank or the end may follow. So "f 1,2"
      // fails at the comma, and "f 1--x" fails too: a comment needs a blank before it.
      if (!atEnd() && !isBlank(peek())) {
        return failAt(at_, "expected a blank or the end of the line");
      }
      skipBlanks();
      if (atCallEnd()) return ScriptLineKind::kCall;
      // The argument is added before it is read, so a failed read leaves a partial argument in the
      // call alongside kMalformed.
      call.arguments.emplace_back();
      if (!readLiteral(call.arguments.back(), 0)) return ScriptLineKind::kMalformed;
    }
  }

 private:
  bool atEnd() const { return at_ >= line_.size(); }
  char peek() const { return atEnd() ? '\0' : line_[at_]; }
  bool atCallEnd() const { return atEnd() || line_.substr(at_, 2) == "--"; }
  void skipBlanks() {
    while (!atEnd() && isBlank(peek())) ++at_;
  }

  ScriptLineKind failAt(size_t at, std::string message) {
    // Stored as a column counted from 1; a position equal to the line's length points one past its
    // last byte.
    fault_.column = static_cast<int>(at) + 1;
    fault_.message = std::move(message);
    return ScriptLineKind::kMalformed;
  }
  bool fail(size_t at, std::string message) {
    failAt(at, std::move(message));
    return false;
  }

  // `depth` arrays are open around the literal.
  bool readLiteral(ScriptLiteral& literal, int depth) {
    const char c = peek();
    if (c == '"') return readString(literal);
    if (c == '#') return readArray(literal, depth);
    if (c == '-' || c == '.' || isDigit(c)) return readNumber(literal);
    if (isNameStart(c)) return readWord(literal);
    return fail(at_, kExpectedLiteral);
  }

  bool readString(ScriptLiteral& literal) {
    literal.kind = ScriptLiteral::Kind::kString;
    ++at_;
    while (!atEnd()) {
      const char c = line_[at_++];
      if (c == '"') return true;
      if (c != '\\') {
        literal.text += c;
        continue;
      }
      // A backslash as the last byte ends the loop and is reported as an unterminated string.
      if (atEnd()) break;
      switch (line_[at_++]) {
        case '"':
          literal.text += '"';
          break;
        case '\\':
          literal.text += '\\';
          break;
        case 'n':
          literal.text += '\n';
          break;
        case 't':
          literal.text += '\t';
          break;
        case 'r':
          literal.text += '\r';
          break;
        default:
          // The column points at the backslash, two bytes back.
          return fail(at_ - 2, "unknown escape: a string knows \\\" \\\\ \\n \\t and \\r");
      }
    }
    return fail(line_.size(), "unterminated string");
  }

  bool readArray(ScriptLiteral& literal, int depth) {
    literal.kind = ScriptLiteral::Kind::kArray;
    const size_t start = at_;
    ++at_;
    if (peek() != '(') return fail(at_, "expected '(' after '#'");
    // The top-level array has depth 0, so with a limit of 2, "#(#(#()))" fails at the innermost
    // '#'.
    if (depth >= kScriptArrayNestingLimit) {
      return fail(start,
                  "arrays nested more than " + std::to_string(kScriptArrayNestingLimit) + " deep");
    }
    ++at_;
    skipBlanks();
    // Blanks are allowed inside an empty array, as in "#( )".
    if (peek() == ')') {
      ++at_;
      return true;
    }
    while (true) {
      literal.elements.emplace_back();
      if (!readLiteral(literal.elements.back(), depth + 1)) return false;
      skipBlanks();
      // A trailing comma, as in "#(1,)", fails in readLiteral on the ')'.
      if (atEnd()) return fail(at_, "unterminated array");
      const char c = line_[at_++];
      if (c == ')') return true;
      if (c != ',') return fail(at_ - 1, "expected ',' or ')' in an array");
      skipBlanks();
    }
  }

  size_t skipDigits() {
    const size_t start = at_;
    while (!atEnd() && isDigit(peek())) ++at_;
    return at_ - start;
  }

  // [-] digits [. digits] [e [+-] digits], with a digit before or after the point; a point or an
  // exponent makes a float.
  bool readNumber(ScriptLiteral& literal) {
    const size_t start = at_;
    // Only '-' may lead; a '+' never reaches here.
    if (peek() == '-') ++at_;
    size_t digits = skipDigits();
    bool isFloat = false;
    if (peek() == '.') {
      ++at_;
      digits += skipDigits();
      isFloat = true;
    }
    // Rejects a lone "-", "." or "-.", while "12." and ".5" pass as floats.
    if (digits == 0) return fail(start, kExpectedLiteral);
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      // "1e" and "1e+" fail here.
      if (skipDigits() == 0) return fail(at_, "an exponent needs digits");
      isFloat = true;
    }
    const char* first = line_.data() + start;
    const char* last = line_.data() + at_;
    std::from_chars_result read;
    if (isFloat) {
      literal.kind = ScriptLiteral::Kind::kFloat;
      read = std::from_chars(first, last, literal.real);
    } else {
      literal.kind = ScriptLiteral::Kind::kInteger;
      read = std::from_chars(first, last, literal.integer);
    }
    // For integers the range is that of int32_t, so 2147483648 fails.
    if (read.ec == std::errc::result_out_of_range) {
      return fail(start, isFloat ? "float out of range" : "integer out of the 32-bit range");
    }
    if (read.ec != std::errc() || read.ptr != last) return fail(start, "malformed number");
    return true;
  }

  bool readWord(ScriptLiteral& literal) {
    const size_t start = at_;
    while (!atEnd() && isNameByte(peek())) ++at_;
    // The whole word is read first, so "undefinedx" fails as well.
    if (line_.substr(start, at_ - start) != "undefined") {
      return fail(start, "a word is no argument: strings are written in double quotes");
    }
    literal.kind = ScriptLiteral::Kind::kUndefined;
    return true;
  }

  std::string_view line_;
  size_t at_ = 0;
  ScriptLineFault& fault_;
};

}  // namespace

ScriptLineKind readScriptLine(std::string_view line, ScriptCall& call, ScriptLineFault& fault) {
  // Reset so nothing from an earlier read survives.
  call = ScriptCall();
  fault = ScriptLineFault();
  return LineReader(line, fault).readCall(call);
}
