/*
 * Writes and reads the escaped text form. appendEscapedText quotes a text and escapes backslash,
 * quote, line breaks and braces. readEscapedText walks the bytes after an opening quote and hands
 * each backslash to unescape, which resolves one escape and uses hexEscapedByteAt for the \xHH
 * case.
 */
#include "config/TnEscapedText.h"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendHexEscape(TnString& out, char c) {
  out += "\\x";
  out.appendHexByte(static_cast<uint8_t>(c));
}

// The byte an escape stands for, moving `at` past the escape. REQUIRES: at < end, *at is the
// byte after the backslash.
char unescape(const char*& at, const char* end) {
  const char c = *at++;
  switch (c) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'x': {
      // The backslash and the 'x' lie just before `at`.
      const int byte = hexEscapedByteAt(at - 2, end);
      // A malformed hex escape yields a literal 'x': for \xZ1 the result is 'x', and Z and 1 are
      // then read as plain bytes.
      if (byte < 0) return c;
      at += 2;
      return static_cast<char>(byte);
    }
    default:
      return c;
  }
}

}  // namespace

int hexEscapedByteAt(const char* at, const char* end) {
  // Needs four bytes; for \x7B, high 7 and low 11 give 7*16+11 = 123.
  if (end - at < 4 || at[0] != '\\' || at[1] != 'x') return -1;
  const int high = hexDigit(at[2]);
  const int low = hexDigit(at[3]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

bool startsEscapedText(const char* at, const char* end) {
  return end - at >= 2 && at[0] == '\\' && at[1] == '"';
}

void appendEscapedText(TnString& out, const TnString& text) {
  out += "\\\"";
  const char* bytes = text.cStr();
  for (int32_t i = 0; i < text.length(); ++i) {
    const char c = bytes[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '{':
      case '}':
        appendHexEscape(out, c);
        break;
      default:
        out.appendChar(c);
    }
  }
  out += "\"";
}

const char* readEscapedText(const char* begin, const char* end, TnString& out, int32_t most) {
  const char* at = begin;
  // The limit is tested before each byte, so reading stops once out holds most+1 bytes and never
  // earlier.
  while (at < end && out.length() <= most) {
    const char c = *at;
    if (c == '\n') return at;
    ++at;
    if (c == '"') return at;
    if (c == '\r') continue;
    if (c != '\\') {
      out.appendChar(c);
    } else if (at < end && *at != '\n' && *at != '\r') {
      out.appendChar(unescape(at, end));
    }
  }
  return at;
}
