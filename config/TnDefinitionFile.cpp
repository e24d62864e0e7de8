#include "config/TnDefinitionFile.h"

#include <algorithm>
#include <cstdio>

#include "core/TnLogger.h"
#include "core/TnRangeList.h"
#include "core/TnRangePattern.h"

namespace {

using Kind = TnDefinitionToken::Kind;

// What creating a section and storing an entry cost against a parse's byte budget, beyond their
// texts. Text is charged at four times its length, which keeps the budget's bound on memory on
// the safe side whatever the strings keep beyond their text.
constexpr int64_t kSectionCost = 512;
constexpr int64_t kEntryCost = 128;
constexpr int64_t kTextCostFactor = 4;

int64_t textCost(int64_t bytes) { return kTextCostFactor * bytes; }

void logWarning(const TnString& text) {
  TnLogger& log = logger();
  log.lock();
  log << "WARNING: " << text << "\n";
  log.unlock();
}

void writeOut(FILE* stream, const TnString& text) {
  std::fwrite(text.cStr(), 1, static_cast<size_t>(text.length()), stream);
}

TnString joined(const TnString& a, const char* middle, const TnString& b) {
  TnString text(a);
  text += middle;
  text += b;
  return text;
}

bool isTextBlank(char c) { return c == ' ' || c == '\t'; }

bool isSingleMark(char c) {
  return c == '\n' || c == '\r' || c == ':' || c == '[' || c == ']' || c == '=' || c == '}' ||
         c == '\\';
}

bool endsWord(char c) {
  return isTextBlank(c) || c == '"' || c == '{' || c == '#' || isSingleMark(c);
}

bool isValueMark(char c) { return c == '.' || c == '{' || c == '}' || c == '\\' || c == '$'; }

bool endsValueWord(char c) { return isTextBlank(c) || c == '\r' || isValueMark(c); }

// Cuts a definition text into tokens one at a time, so a parse holds only the token at hand. A
// string's three tokens come from one step: its closing quote and content wait in `pending_`.
class TnDefinitionLexer {
 public:
  explicit TnDefinitionLexer(const TnString& text) : clean_(text.printable()) {}

  // The next token; false at the end of the text.
  bool next(TnDefinitionToken& token) {
    if (pending_ > 0) {
      const bool content = pending_-- == 2;
      token.kind = content ? Kind::text : Kind::mark;
      token.text = content ? pendingText_ : TnString("\"");
      return true;
    }
    const char* bytes = clean_.cStr();
    const int32_t length = clean_.length();
    while (at_ < length) {
      const int32_t blanksFrom = at_;
      while (at_ < length && isTextBlank(bytes[at_])) ++at_;
      // Blanks that end the text make one empty word.
      if (at_ >= length) return at_ > blanksFrom && make(token, Kind::word, TnString());
      const char c = bytes[at_];
      if (c == '#') {
        while (at_ < length && bytes[at_] != '\n' && bytes[at_] != '\r') ++at_;
      } else if (c == '{') {
        return make(token, Kind::text, readBlock());
      } else if (c == '"') {
        pendingText_ = readQuoted();
        pending_ = 2;
        return make(token, Kind::mark, "\"");
      } else if (isSingleMark(c)) {
        return make(token, Kind::mark, TnString(bytes + at_++, 1));
      } else {
        const int32_t start = at_;
        while (at_ < length && !endsWord(bytes[at_])) ++at_;
        return make(token, Kind::word, TnString(bytes + start, at_ - start));
      }
    }
    return false;
  }

 private:
  static bool make(TnDefinitionToken& token, Kind kind, const TnString& text) {
    token.kind = kind;
    token.text = text;
    return true;
  }

  // The bytes after '{' up to the first '}' (consumed), "\}" standing for '}'.
  TnString readBlock() {
    const char* bytes = clean_.cStr();
    const int32_t length = clean_.length();
    TnString content;
    ++at_;
    while (at_ < length && bytes[at_] != '}') {
      if (bytes[at_] == '\\' && at_ + 1 < length && bytes[at_ + 1] == '}') {
        content.appendChar('}');
        at_ += 2;
        continue;
      }
      content.appendChar(bytes[at_++]);
    }
    if (at_ < length) ++at_;
    return content;
  }

  // The bytes after a double quote up to the next double quote or line break (consumed),
  // "\\"" standing for a double quote.
  TnString readQuoted() {
    const char* bytes = clean_.cStr();
    const int32_t length = clean_.length();
    TnString content;
    ++at_;
    while (at_ < length) {
      const char c = bytes[at_];
      if (c == '\\' && at_ + 1 < length && bytes[at_ + 1] == '"') {
        content.appendChar('"');
        at_ += 2;
        continue;
      }
      ++at_;
      if (c == '"' || c == '\n' || c == '\r') break;
      content.appendChar(c);
    }
    return content;
  }

  TnString clean_;
  int32_t at_ = 0;
  TnString pendingText_;
  int pending_ = 0;
};

// Reads the tokens of a value one at a time, within the value's bytes. The value must stay
// unchanged while the cursor is in use.
class TnValueCursor {
 public:
  explicit TnValueCursor(const TnString& value) : bytes_(value.cStr()), length_(value.length()) {}

  bool atEnd() const { return at_ >= length_; }
  // True when the next token is the one-byte token c ('.', '{', '}', backslash or '$').
  bool nextIs(char c) const { return !atEnd() && bytes_[at_] == c; }
  // Moves past the next token and gives its text. REQUIRES: !atEnd().
  void take(TnString& token) {
    const int32_t start = at_;
    const char c = bytes_[at_];
    if (isTextBlank(c)) {
      while (at_ < length_ && isTextBlank(bytes_[at_])) ++at_;
    } else if (isValueMark(c) || c == '\r') {
      ++at_;
    } else {
      while (at_ < length_ && !endsValueWord(bytes_[at_])) ++at_;
    }
    token.assign(bytes_ + start, at_ - start);
  }

 private:
  const char* bytes_;
  int32_t length_;
  int32_t at_ = 0;
};

// After a '$': "{$}" makes the reference a '$' of its own, which nothing expands. True, with
// the cursor past it, when it comes next.
bool takeLiteralDollar(TnValueCursor& cursor) {
  TnValueCursor ahead = cursor;
  TnString token;
  for (const char* expected : {"{", "$", "}"}) {
    if (ahead.atEnd()) return false;
    ahead.take(token);
    if (token != expected) return false;
  }
  cursor = ahead;
  return true;
}

}  // namespace

// The state of one parse call: the token at hand, the current sections, the sections it
// created (held by the table), and what is left of its budgets.
struct TnDefinitionParse {
  explicit TnDefinitionParse(const TnString& text) : lexer(text) { hasToken = lexer.next(ahead); }
  ~TnDefinitionParse() { created.releaseAll(); }

  bool atEnd() const { return !hasToken; }
  // REQUIRES: !atEnd().
  const TnDefinitionToken& token() const { return ahead; }
  bool nextIsMark(char c) const { return hasToken && ahead.isMark(c); }
  // The token at hand, moving on to the next. REQUIRES: !atEnd().
  TnDefinitionToken take() {
    TnDefinitionToken taken = ahead;
    hasToken = lexer.next(ahead);
    return taken;
  }
  void skip() { hasToken = lexer.next(ahead); }

  // Takes the bytes from the budget; false, taking nothing, when too few are left.
  bool afford(int64_t bytes) {
    if (bytes > bytesLeft) return false;
    bytesLeft -= bytes;
    return true;
  }

  // Ends the reading of the text, once and with a warning, when the budget is spent.
  bool stopWhenSpent(int64_t bytes) {
    if (afford(bytes)) return true;
    if (!stopped) logWarning("definition text too large... the rest is not read.");
    stopped = true;
    return false;
  }

  TnDefinitionLexer lexer;
  TnDefinitionToken ahead;
  bool hasToken = false;
  TnStringList current;
  TnBaseList<TnConfig> created;
  int64_t bytesLeft = TnDefinitionFile::kMaxParseBytes;
  int64_t referencesLeft = TnDefinitionFile::kMaxParseReferences;
  bool stopped = false;
};

// The state of expanding one value: the qualified references being expanded (to find the one
// that leads back to itself), and what is left of the value's budgets.
struct TnReferenceExpansion {
  struct Frame {
    const TnConfig* section = nullptr;
    TnString key;
  };

  TnReferenceExpansion(int64_t references, const TnString& value)
      : referencesLeft(references),
        outputLimit(value.length() + TnDefinitionFile::kMaxReferenceBytes) {}

  bool isActive(const TnConfig* section, const TnString& key) const {
    for (int i = 0; i < active.count(); ++i) {
      if (active.at(i)->section == section && active.at(i)->key == key) return true;
    }
    return false;
  }

  void enter(const TnConfig* section, const TnString& key) {
    auto* frame = new Frame;
    frame->section = section;
    frame->key = key;
    if (!active.append(frame)) delete frame;
  }

  void leave() { delete active.pop(); }

  bool takeReference() {
    ++used;
    if (--referencesLeft < 0) runaway = true;
    return !runaway;
  }

  // Appends the text unless the output would outgrow its limit, which makes the expansion a
  // runaway.
  bool append(TnString& out, const TnString& text) {
    if (int64_t{out.length()} + text.length() > outputLimit) runaway = true;
    if (!runaway) out += text;
    return !runaway;
  }

  TnBaseList<Frame> active;
  int64_t referencesLeft;
  int64_t used = 0;
  int64_t outputLimit;
  TnString cycleAt;
  bool cycle = false;
  bool runaway = false;
};

TnDefinitionFile::TnDefinitionFile(const TnString& path) {
  TnString text;
  readConfigTextFile(path, text);
  parse(text);
}

void TnDefinitionFile::tokenize(const TnString& text, TnDefinitionTokens& tokens) {
  TnDefinitionLexer lexer(text);
  auto* token = new TnDefinitionToken;
  while (lexer.next(*token) && tokens.append(token)) token = new TnDefinitionToken;
  delete token;
}

// A CR gets a token of its own, so the cursor always moves on and the CR stays in the value.
void TnDefinitionFile::tokenizeValue(const TnString& value, TnStringList& tokens) {
  for (TnValueCursor cursor(value); !cursor.atEnd();) {
    auto* token = new TnString;
    cursor.take(*token);
    if (!tokens.append(token)) delete token;
  }
}

TnString TnDefinitionFile::bindSelf(const TnString& sectionName, const TnString& value) {
  TnString out;
  TnString token;
  for (TnValueCursor cursor(value); !cursor.atEnd();) {
    cursor.take(token);
    out += token;
    if (token != "$") continue;
    if (cursor.nextIs('{')) {
      cursor.take(token);
      out += token;
    }
    TnValueCursor ahead = cursor;
    if (ahead.atEnd()) break;
    ahead.take(token);
    if (token != "self" && token != "this") continue;
    out += sectionName;
    cursor = ahead;
  }
  return out;
}

void TnDefinitionFile::parse(const TnString& text) {
  TnDefinitionParse run(text);
  run.current.append(new TnString("localhost"));
  while (!run.atEnd() && !run.stopped) {
    if (run.token().isLineBreak()) {
      run.skip();
    } else if (run.token().isMark('[')) {
      readHeader(run);
    } else if (!readEntry(run)) {
      break;
    }
  }
  expandCreated(run);
}

TnConfig* TnDefinitionFile::ensureSection(TnDefinitionParse& run, const TnString& name) {
  TnConfig* existing = section(name);
  if (existing != nullptr) return existing;
  if (!run.stopWhenSpent(kSectionCost + textCost(name.length()))) return nullptr;
  auto* created = new TnConfig;
  created->setName(name);
  if (!sections_.insertCopy(created, name)) {
    delete created;
    return nullptr;
  }
  run.created.append(created);
  return created;
}

bool TnDefinitionFile::setEntry(TnDefinitionParse& run, TnConfig& target, const TnString& key,
                                const TnString& value) {
  if (!run.stopWhenSpent(kEntryCost + textCost(key.length() + value.length()))) return false;
  target.setValue(key, value);
  return true;
}

void TnDefinitionFile::readHeader(TnDefinitionParse& run) {
  run.skip();
  TnString header;
  int depth = 1;
  while (!run.atEnd()) {
    const TnDefinitionToken token = run.take();
    if (token.isMark('[')) {
      ++depth;
    } else if (token.isMark(']') && --depth == 0) {
      break;
    }
    header += token.text;
  }
  run.current.clear();
  TnStringList names;
  const TnRangeResult result =
      expandRangeText(TN_RANGE_ORDER_AS_GIVEN, header, names, kMaxHeaderSections);
  if (result != TnRangeResult::ok) {
    logWarning(joined(header, "", " names too many sections... skipping."));
    names.clear();
  }
  for (int i = 0; i < names.count(); ++i) {
    if (ensureSection(run, *names.at(i)) == nullptr) return;
    run.current.append(new TnString(*names.at(i)));
  }
  if (run.nextIsMark(':')) copyParents(run, header);
}

void TnDefinitionFile::copyParents(TnDefinitionParse& run, const TnString& header) {
  run.skip();
  while (!run.atEnd() && !run.token().isLineBreak()) {
    const TnString parentName = run.take().text;
    const TnConfig* parent = section(parentName);
    if (parent == nullptr) {
      TnString line("WARNING: ");
      line += joined(header, " missing parent ", parentName);
      line += "... skipping.\n";
      writeOut(stderr, line);
      continue;
    }
    TnStringList keys;
    parent->keys(keys);
    for (int s = 0; s < run.current.count(); ++s) {
      TnConfig* target = section(*run.current.at(s));
      for (int k = 0; target != nullptr && k < keys.count(); ++k) {
        if (!setEntry(run, *target, *keys.at(k), parent->value(*keys.at(k)))) return;
      }
    }
  }
}

// False when the entry is malformed or the budget is spent: the parse ends there. The tokens
// of a key up to its '=' join into one key, so that a key may end in a backslash or hold "\}"
// ({C:}\ is the key C:\).
bool TnDefinitionFile::readEntry(TnDefinitionParse& run) {
  TnString sectionName;
  TnString key = run.take().text;
  const bool qualified = !run.atEnd() && run.token().kind == Kind::word && run.token().text == ".";
  if (qualified) {
    run.skip();
    if (run.atEnd()) return false;
    sectionName = key;
    key = run.take().text;
  }
  while (!run.atEnd() && !run.token().isLineBreak() && !run.token().isMark('=')) {
    key += run.take().text;
  }
  if (!run.nextIsMark('=')) return false;
  run.skip();
  if (run.atEnd()) return false;
  const TnString value = readValue(run);
  if (qualified) {
    TnConfig* target = ensureSection(run, sectionName);
    return target != nullptr && setEntry(run, *target, key, bindSelf(sectionName, value));
  }
  for (int i = 0; i < run.current.count(); ++i) {
    const TnString& name = *run.current.at(i);
    TnConfig* target = ensureSection(run, name);
    if (target == nullptr || !setEntry(run, *target, key, bindSelf(name, value))) return false;
  }
  return true;
}

// A quoted value is its tokens up to the closing quote; any other value runs to the line break,
// starting with the token after the '=' even when that is a line break itself.
TnString TnDefinitionFile::readValue(TnDefinitionParse& run) {
  TnString value;
  if (run.token().isMark('"')) {
    run.skip();
    while (!run.atEnd()) {
      const TnDefinitionToken token = run.take();
      if (token.isMark('"')) break;
      value += token.text;
    }
    return value;
  }
  value = run.take().text;
  while (!run.atEnd() && !run.token().isLineBreak()) value += run.take().text;
  return value;
}

void TnDefinitionFile::expandCreated(TnDefinitionParse& run) {
  for (int s = run.created.count() - 1; s >= 0; --s) {
    TnConfig& current = *run.created.at(s);
    TnStringList keys;
    current.keys(keys);
    for (int k = 0; k < keys.count(); ++k) {
      const TnString& key = *keys.at(k);
      if (run.referencesLeft <= 0) {
        logWarning("definition text has too many references... the rest is left unexpanded.");
        return;
      }
      const TnString& value = current.value(key);
      TnReferenceExpansion expansion(std::min<int64_t>(kMaxValueReferences, run.referencesLeft),
                                     value);
      expansion.enter(&current, key);
      const TnString where = joined(current.name(), ".", key);
      TnString expanded;
      const bool done = expandWhole(expansion, current, current, value, where, expanded);
      run.referencesLeft -= expansion.used;
      if (!done) continue;
      if (!run.afford(textCost(std::max(0, expanded.length() - value.length())))) {
        logWarning(joined(where, "", " makes the definition too large... left unexpanded."));
        continue;
      }
      current.setValue(key, expanded);
    }
  }
}

TnString TnDefinitionFile::expandReferences(const TnConfig& current, const TnConfig& self,
                                            const TnString& value) const {
  TnReferenceExpansion expansion(kMaxValueReferences, value);
  TnString expanded;
  expandWhole(expansion, current, self, value, current.name(), expanded);
  return expanded;
}

// The value expanded, or left as written when its expansion ran away; false then. Each cut is
// reported once.
bool TnDefinitionFile::expandWhole(TnReferenceExpansion& expansion, const TnConfig& current,
                                   const TnConfig& self, const TnString& value,
                                   const TnString& where, TnString& out) const {
  out.clear();
  expandValue(expansion, current, self, value, out);
  if (expansion.cycle) {
    logWarning(joined(joined(where, " leads into a reference cycle at ", expansion.cycleAt), "",
                      "... cut."));
  }
  if (!expansion.runaway) return true;
  logWarning(joined(where, "", " grows without end when expanded... left unexpanded."));
  out = value;
  return false;
}

// Appends the value to `out` with its references replaced; stops when the expansion runs away.
void TnDefinitionFile::expandValue(TnReferenceExpansion& expansion, const TnConfig& current,
                                   const TnConfig& self, const TnString& value,
                                   TnString& out) const {
  TnString token;
  TnValueCursor cursor(value);
  while (!cursor.atEnd()) {
    cursor.take(token);
    if (token != "$") {
      if (!expansion.append(out, token)) return;
      continue;
    }
    if (takeLiteralDollar(cursor)) {
      if (!expansion.append(out, "$")) return;
      continue;
    }
    const bool braced = cursor.nextIs('{');
    if (braced) cursor.take(token);
    if (cursor.atEnd() || !expansion.takeReference()) return;
    TnString name;
    cursor.take(name);
    if (name == "self" || name == "this") name = self.name();
    if (cursor.nextIs('.')) {
      const TnConfig* referenced = section(name);
      // Copying resumes at the '.'.
      if (referenced == nullptr) continue;
      cursor.take(token);
      if (cursor.atEnd()) return;
      TnString key;
      cursor.take(key);
      if (key == "_") {
        if (!expansion.append(out, referenced->name())) return;
      } else if (!expandQualified(expansion, current, *referenced, key, out)) {
        return;
      }
    } else if (!expansion.append(out, name == "_" ? current.name() : current.value(name))) {
      return;
    }
    if (braced && cursor.nextIs('}')) cursor.take(token);
  }
}

// Appends the referenced key's value, expanded with its own section as self. A key already being
// expanded closes a cycle and yields nothing. False when the expansion ran away.
bool TnDefinitionFile::expandQualified(TnReferenceExpansion& expansion, const TnConfig& current,
                                       const TnConfig& referenced, const TnString& key,
                                       TnString& out) const {
  if (expansion.isActive(&referenced, key)) {
    if (!expansion.cycle) expansion.cycleAt = joined(referenced.name(), ".", key);
    expansion.cycle = true;
    return true;
  }
  if (expansion.active.count() >= kMaxReferenceDepth) {
    expansion.runaway = true;
    return false;
  }
  expansion.enter(&referenced, key);
  expandValue(expansion, current, referenced, referenced.value(key), out);
  expansion.leave();
  return !expansion.runaway;
}

TnConfig* TnDefinitionFile::section(const TnString& name) const { return sections_.find(name); }

void TnDefinitionFile::sectionNames(TnStringList& names) const {
  TnStringList own;
  sections_.keys(own);
  for (int i = 0; i < own.count(); ++i) names.append(new TnString(*own.at(i)));
}

void TnDefinitionFile::print() const {
  TnStringList names;
  sections_.keys(names);
  TnString out;
  for (int s = 0; s < names.count(); ++s) {
    const TnConfig* config = section(*names.at(s));
    out += joined("[", "", *names.at(s));
    out += "]\n";
    TnStringList keys;
    config->keys(keys);
    for (int k = 0; k < keys.count(); ++k) {
      out += joined(*keys.at(k), " = '", config->value(*keys.at(k)));
      out += "'\n";
    }
  }
  writeOut(stdout, out);
}

TnConfigHash TnDefinitionFile::copySections() const { return sections_; }

void TnDefinitionFile::releaseSections() { sections_.releaseAll(); }
