// Names and values that plain text forms tend to lose or change: blanks, quotes of both kinds,
// brackets and braces, '=', '#', '|', backslashes, line breaks, references, a bare word that
// opens an escaped text, bytes outside ASCII, nothing at all. The tests of every text the
// library writes read them back.
#pragma once

#include <string>
#include <vector>

// Those a definition text can carry: printable ASCII with TAB, CR and LF.
inline const std::vector<std::string>& awkwardPrintableTexts() {
  static const std::vector<std::string> texts = {
      "",
      "plain",
      "two words",
      " leading",
      "trailing ",
      "tab\there",
      "say \"hi\"",
      "it's",
      "both ' and \"",
      "\"",
      "'",
      "\"quoted\"",
      "'single'",
      "[section]",
      "{braced}",
      "{",
      "}",
      "a}b{c",
      "{a b}c'\"",
      "x = 1",
      "a=b",
      "=",
      "#",
      "# comment",
      "value # comment",
      "a|b",
      "|",
      "C:\\",
      "C:\\proj",
      "\\\\srv\\c$\\x",
      "\\",
      "\\}",
      "\\\"open",
      "line\nbreak",
      "crlf\r\nend",
      "cr\ronly",
      "\n",
      "\r",
      "tail\n",
      "{unbalanced\nlines",
      "$x",
      "${x}",
      "$self.key",
      "$",
      "$$",
      "${$}",
      "drivemap",
      "umask",
      "cwd",
      "[direct]",
      "a . b",
  };
  return texts;
}

// All of the above, and bytes outside printable ASCII.
inline const std::vector<std::string>& awkwardTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> all = awkwardPrintableTexts();
    all.push_back("caf\xc3\xa9 \xe9t\xe9");
    all.push_back(std::string("nul\0inside", 10));
    all.push_back("\x01\x7f");
    return all;
  }();
  return texts;
}
