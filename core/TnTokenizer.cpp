#include "core/TnTokenizer.h"

#include <cstring>
#include <limits>
#include <utility>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isQuote(char c) { return c == '"' || c == '\''; }

bool isCapitalRunByte(char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }

bool isParen(char c) { return c == '(' || c == ')'; }

// Bytes that end an expression word besides blanks and quotes.
bool endsExpressionWord(char c) { return c != 0 && std::strchr("+*/?:)(-&|><=!", c) != nullptr; }

// One pass over a text: every read checks the end first, so nothing past it is ever touched.
class Scanner {
 public:
  explicit Scanner(const TnString& text) : bytes_(text.cStr()), length_(text.length()) {}

  bool atEnd() const { return position_ >= length_; }
  // The current byte, or 0 at the end.
  char peek() const { return atEnd() ? 0 : bytes_[position_]; }
  char take() { return atEnd() ? 0 : bytes_[position_++]; }
  // True, with the byte consumed, when the current byte is `c`.
  bool takeIf(char c) {
    if (atEnd() || bytes_[position_] != c) return false;
    ++position_;
    return true;
  }
  void skipBlanks() {
    while (!atEnd() && isBlank(bytes_[position_])) ++position_;
  }
  // Appends the bytes from here to the end and moves to the end.
  void takeRest(TnString& out) {
    if (atEnd()) return;
    out.append(bytes_ + position_, length_ - position_);
    position_ = length_;
  }

 private:
  const char* bytes_;
  int32_t length_;
  int32_t position_ = 0;
};

void appendPiece(TnStringList& out, TnString&& piece) {
  auto* owned = new TnString(std::move(piece));
  if (!out.append(owned)) delete owned;
}

// Appends bytes while they are not blanks and `stops` does not hold.
template <class Stops>
TnString readWord(Scanner& in, Stops stops) {
  TnString word;
  while (!in.atEnd() && !isBlank(in.peek()) && !stops(in.peek())) word += in.take();
  return word;
}

// A quoted string without its quotes; a backslash is dropped and the byte after it kept as it is.
// Unterminated, it runs to the end of the text, and a final backslash is simply dropped.
TnString readQuoted(Scanner& in) {
  const char quote = in.take();
  TnString token;
  while (!in.atEnd()) {
    char c = in.take();
    if (c == quote) break;
    if (c == '\\') {
      if (in.atEnd()) break;
      c = in.take();
    }
    token += c;
  }
  return token;
}

// A braced part without its outer braces; inner braces are kept and counted, quotes mean nothing.
TnString readBraced(Scanner& in) {
  in.take();
  int64_t depth = 1;
  TnString token;
  while (!in.atEnd()) {
    const char c = in.take();
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) break;
    token += c;
  }
  return token;
}

// A quoted part of a comma-list piece, copied with its quotes and escapes; a missing closing quote
// is added.
void copyQuoted(Scanner& in, TnString& piece) {
  const char quote = in.take();
  piece += quote;
  while (!in.atEnd()) {
    const char c = in.take();
    piece += c;
    if (c == quote) return;
    if (c == '\\' && !in.atEnd()) piece += in.take();
  }
  piece += quote;
}

// A braced part of a comma-list piece, copied with its braces; a missing closing brace is added.
void copyBraced(Scanner& in, TnString& piece) {
  piece += in.take();
  int64_t depth = 1;
  while (!in.atEnd()) {
    const char c = in.take();
    piece += c;
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) return;
  }
  piece += '}';
}

TnString trimmedBlanks(const TnString& piece) {
  const char* bytes = piece.cStr();
  int32_t first = 0;
  int32_t end = piece.length();
  while (first < end && isBlank(bytes[first])) ++first;
  while (end > first && isBlank(bytes[end - 1])) --end;
  return TnString(bytes + first, end - first);
}

// The current byte, joined by the next when that is one of `seconds` (none for single-byte
// tokens).
TnString readOperator(Scanner& in, const char* seconds) {
  TnString token;
  token += in.take();
  const char next = in.peek();
  if (next != 0 && std::strchr(seconds, next) != nullptr) token += in.take();
  return token;
}

TnString readExpressionToken(Scanner& in) {
  const char c = in.peek();
  switch (c) {
    case '!':
      return readOperator(in, "=");
    case '&':
      return readOperator(in, "&");
    case '|':
      return readOperator(in, "|");
    case '<':
    case '=':
    case '>':
      return readOperator(in, "=<>");
    case '(':
    case ')':
    case '*':
    case '+':
    case '-':
    case '/':
    case ':':
    case '?':
      return readOperator(in, "");
    case '"':
    case '\'':
      return readQuoted(in);
    default:
      return readWord(in, [](char b) { return isQuote(b) || endsExpressionWord(b); });
  }
}

// The run from the current byte while `inRun` holds; the first byte is always taken.
template <class InRun>
TnString readRun(Scanner& in, InRun inRun) {
  TnString run;
  run += in.take();
  while (!in.atEnd() && inRun(in.peek())) run += in.take();
  return run;
}

// Copies a bracket group, from its '[' up to and including the next ']' or the end of the text.
void copyBracketGroup(Scanner& in, TnString& piece) {
  piece += '[';
  while (!in.atEnd()) {
    const char c = in.take();
    piece += c;
    if (c == ']') return;
  }
}

// The key is read up to the first '='; with `colonSeparates`, a ':' separates instead and an
// earlier '=' gives false.
bool splitKeyAt(const TnString& text, bool colonSeparates, TnString& key, TnString& value) {
  Scanner in(text);
  while (!in.atEnd()) {
    const char c = in.take();
    if (c == '=' && colonSeparates) return false;
    if (c == '=' || (c == ':' && colonSeparates)) {
      in.skipBlanks();
      in.takeRest(value);
      return true;
    }
    if (!isBlank(c)) key += c;
  }
  return false;
}

}  // namespace

void splitCommaList(const TnString& text, TnStringList& out) {
  Scanner in(text);
  while (!in.atEnd()) {
    TnString piece;
    while (!in.atEnd() && in.peek() != ',') {
      const char c = in.peek();
      if (isQuote(c)) {
        copyQuoted(in, piece);
      } else if (c == '{') {
        copyBraced(in, piece);
      } else {
        piece += in.take();
      }
    }
    in.takeIf(',');
    appendPiece(out, trimmedBlanks(piece));
  }
}

void splitCommaListToHash(const TnString& text, TnStringHash& hash) {
  TnStringList pieces;
  splitCommaList(text, pieces);
  for (int i = 0; i < pieces.count(); ++i) {
    const TnString& piece = *pieces.at(i);
    auto* value = new TnString(piece);
    if (!hash.insertCopy(value, piece)) delete value;
  }
}

void tokenizeExpression(const TnString& text, TnStringList& out) {
  tokenizeExpression(text, out, std::numeric_limits<int32_t>::max());
}

void tokenizeExpression(const TnString& text, TnStringList& out, int32_t maxTokens) {
  Scanner in(text);
  for (int32_t taken = 0; taken < maxTokens; ++taken) {
    in.skipBlanks();
    if (in.atEnd()) return;
    appendPiece(out, readExpressionToken(in));
  }
}

void tokenizeParens(const TnString& text, TnStringList& out) {
  Scanner in(text);
  for (in.skipBlanks(); !in.atEnd(); in.skipBlanks()) {
    const char c = in.peek();
    if (isParen(c)) {
      appendPiece(out, readOperator(in, ""));
    } else if (isQuote(c)) {
      appendPiece(out, readQuoted(in));
    } else {
      appendPiece(out, readWord(in, [](char b) { return isParen(b) || isQuote(b); }));
    }
  }
}

void tokenizeCommas(const TnString& text, TnStringList& out) {
  Scanner in(text);
  for (in.skipBlanks(); !in.atEnd(); in.skipBlanks()) {
    const char c = in.peek();
    if (c == ',') {
      appendPiece(out, readOperator(in, ""));
    } else if (isQuote(c)) {
      appendPiece(out, readQuoted(in));
    } else if (c == '{') {
      appendPiece(out, readBraced(in));
    } else {
      appendPiece(out, readWord(in, [](char b) { return b == ',' || isQuote(b); }));
    }
  }
}

void tokenizeBrackets(const TnString& text, TnStringList& out) {
  Scanner in(text);
  for (in.skipBlanks(); !in.atEnd(); in.skipBlanks()) {
    const char c = in.peek();
    if (c == '[' || c == ']') {
      appendPiece(out, readOperator(in, ""));
    } else {
      appendPiece(out, readWord(in, [](char b) { return b == '[' || b == ']'; }));
    }
  }
}

void splitCommaBrackets(const TnString& text, TnStringList& out) {
  Scanner in(text);
  TnString piece;
  while (!in.atEnd()) {
    char c = in.take();
    if (c == '[') {
      copyBracketGroup(in, piece);
      // The byte after a group is taken in the same step, so a '[' there starts no group.
      if (in.atEnd()) break;
      c = in.take();
    }
    if (isBlank(c)) continue;
    if (c == ',') {
      appendPiece(out, std::move(piece));
    } else {
      piece += c;
    }
  }
  if (piece.length() > 0) appendPiece(out, std::move(piece));
}

void splitUpperCaseRuns(const TnString& text, TnStringList& out) {
  Scanner in(text);
  while (!in.atEnd()) {
    const char c = in.peek();
    if (isParen(c)) {
      appendPiece(out, readOperator(in, ""));
    } else if (isCapitalRunByte(c)) {
      appendPiece(out, readRun(in, isCapitalRunByte));
    } else {
      appendPiece(out, readRun(in, [](char b) { return !isParen(b) && !(b >= 'A' && b <= 'Z'); }));
    }
  }
}

void splitTabs(const TnString& text, TnStringList& out) { splitOnChar(text, '\t', out); }

void splitSlashes(const TnString& text, TnStringList& out) { splitOnChar(text, '/', out); }

void splitOnChar(const TnString& text, char separator, TnStringList& out) {
  Scanner in(text);
  TnString piece;
  while (!in.atEnd()) {
    const char c = in.take();
    if (c == separator) {
      appendPiece(out, std::move(piece));
    } else {
      piece += c;
    }
  }
  if (piece.length() > 0) appendPiece(out, std::move(piece));
}

void splitWhitespace(const TnString& text, TnStringList& out) {
  Scanner in(text);
  for (in.skipBlanks(); !in.atEnd(); in.skipBlanks()) {
    appendPiece(out, readWord(in, [](char) { return false; }));
  }
}

void splitAtDot(const TnString& text, TnString& before, TnString& after) {
  const char* bytes = text.cStr();
  const auto* dot = static_cast<const char*>(std::memchr(bytes, '.', text.length()));
  if (dot == nullptr) {
    before.append(bytes, text.length());
    return;
  }
  const auto beforeCount = static_cast<int32_t>(dot - bytes);
  before.append(bytes, beforeCount);
  after.append(dot + 1, text.length() - beforeCount - 1);
}

bool splitKeyValue(const TnString& text, TnString& key, TnString& value) {
  return splitKeyAt(text, false, key, value);
}

bool splitKeyColon(const TnString& text, TnString& key, TnString& value) {
  return splitKeyAt(text, true, key, value);
}
