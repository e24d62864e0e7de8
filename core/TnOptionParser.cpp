/*
 * Parses command-line arguments against options registered before parse, starting with help and
 * version. Leading option arguments are resolved one at a time by takeOption, by exact name or
 * unique prefix, and string and integer kinds take the next argument as their value. The first
 * argument that is not an option, and everything after it, become positionals. Any error stores
 * its message in errorText_ and makes parse return false, and the accessors read the options'
 * state afterwards.
 */
#include "core/TnOptionParser.h"

#include <cstdio>
#include <cstdlib>

#include "platform/PlatformExit.h"
#include "platform/PlatformLasting.h"

namespace {

const TnString& argumentAt(const TnStringList& args, int index) {
  // An out-of-range index gets this one shared default-built string instead of a null reference.
  static PlatformLasting<const TnString> missing;
  const TnString* argument = args.at(index);
  return argument != nullptr ? *argument : missing.get();
}

// "-5" and a lone "-" are values, not options.
bool isOptionArgument(const TnString& argument) {
  return argument.charAt(0) == '-' && !argument.isInteger();
}

TnString withoutDashes(const TnString& argument) {
  // Every leading dash is dropped, so "-log" and "--log" name the same option.
  int32_t start = 0;
  while (argument.charAt(start) == '-') ++start;
  return TnString(argument.cStr() + start, argument.length() - start);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isDigitsAndMinus(const TnString& value) {
  // Digits and "-" may appear anywhere. Empty text passes, so takeValue checks the length first.
  for (int32_t i = 0; i < value.length(); ++i) {
    if (!isDigit(value.charAt(i)) && value.charAt(i) != '-') return false;
  }
  return true;
}

bool isSignedIntegerText(const TnString& value) {
  // A single character must be a digit, so a lone "+" or "-" is refused. Otherwise one leading
  // sign is allowed, and "+12" is checked as "12".
  if (value.length() == 1) return isDigit(value.charAt(0));
  const char first = value.charAt(0);
  if (first == '+' || first == '-') {
    return TnString(value.cStr() + 1, value.length() - 1).isInteger();
  }
  return value.isInteger();
}

TnString framed(const char* before, const TnString& text, const char* after) {
  TnString message(before);
  message += text;
  message += after;
  return message;
}

void writeOut(const TnString& text) {
  std::fwrite(text.cStr(), 1, static_cast<std::size_t>(text.length()), stdout);
}

}  // namespace

TnOptionParser::TnOptionParser(HelpAction helpAction) : helpAction_(helpAction) {
  // Both are always registered, so the isSet lookups in finishParse always find them.
  addFlag("help");
  addFlag("version");
}

void TnOptionParser::addOption(int32_t kind, const TnString& name) {
  options_.append(new TnOption(kind, name));
}

void TnOptionParser::addFlag(const TnString& name) { addOption(TnOption::kFlag, name); }

void TnOptionParser::addString(const TnString& name) { addOption(TnOption::kString, name); }

void TnOptionParser::addInt(const TnString& name) { addOption(TnOption::kInt, name); }

void TnOptionParser::addSignedInt(const TnString& name) { addOption(TnOption::kSignedInt, name); }

bool TnOptionParser::parse(int argc, const char* const* argv) {
  TnStringList args;
  programName_.clear();
  // argv[0] is the program name, not an argument. A null argv or an argc of 0 leaves the name
  // cleared and no arguments.
  if (argv != nullptr && argc > 0) {
    programName_ = argv[0];
    for (int i = 1; i < argc; ++i) args.append(new TnString(argv[i]));
  }
  return parse(args);
}

bool TnOptionParser::parse(const TnStringList& args) {
  positionals_.clear();
  int index = 0;
  // The option phase stops at the first non-option, so in "-v file -x" the "-x" is a positional. A
  // failed option returns at once and leaves positionals empty.
  for (; index < args.count() && isOptionArgument(argumentAt(args, index)); ++index) {
    if (!takeOption(args, index)) return false;
  }
  for (; index < args.count(); ++index) positionals_.append(new TnString(argumentAt(args, index)));
  return finishParse();
}

// An exact name wins; otherwise the name text must be a prefix of exactly one option.
TnOption* TnOptionParser::chooseOption(const TnString& argument) {
  const TnString nameText = withoutDashes(argument);
  // An exact name wins even when it is a prefix of others. With "log" and "logfile" registered,
  // "-log" picks "log" and "-logf" picks "logfile", while "-lo" is ambiguous and lists both.
  if (TnOption* exact = findOption(nameText)) return exact;
  TnOption* chosen = nullptr;
  TnString candidates;
  int matches = 0;
  for (int i = 0; i < options_.count(); ++i) {
    TnOption* option = options_.at(i);
    if (option->matchLength(nameText) == 0) continue;
    if (chosen == nullptr) chosen = option;
    ++matches;
    candidates += framed("\t\t-", option->name(), "\n");
  }
  if (matches == 0) {
    fail(framed("ERROR: unknown option ", argument, "\n"));
    return nullptr;
  }
  if (matches > 1) {
    TnString message = framed("ERROR: ambiguous option '", argument, "'\n\tcould be:\n");
    message += candidates;
    fail(message);
    return nullptr;
  }
  return chosen;
}

bool TnOptionParser::takeOption(const TnStringList& args, int& index) {
  const TnString& argument = argumentAt(args, index);
  TnOption* option = chooseOption(argument);
  if (option == nullptr) return false;
  const int32_t kind = option->kind();
  // Flags and kind 0 take no value. The other kinds consume the next argument, and index is
  // advanced past it so the loop in parse does not read it as an option.
  if (kind == TnOption::kString || kind == TnOption::kInt || kind == TnOption::kSignedInt) {
    if (index + 1 >= args.count()) {
      return fail(framed("ERROR: parameter '", argument, "' missing input\n"));
    }
    // The value is the next argument whatever it looks like, even when it starts with '-'.
    if (!takeValue(*option, argument, argumentAt(args, ++index))) return false;
  }
  option->setGiven(true);
  return true;
}

bool TnOptionParser::takeValue(TnOption& option, const TnString& argument, const TnString& value) {
  // String values are taken unchecked. Integer kinds are only checked as text here and are
  // converted later by the accessors.
  if (option.kind() == TnOption::kInt) {
    if (value.length() == 0) {
      return fail(framed("ERROR: option expects an integer '", argument, "'"));
    }
    if (!isDigitsAndMinus(value)) {
      return fail(framed("ERROR: parameter '", value, "' is not an integer\n"));
    }
  } else if (option.kind() == TnOption::kSignedInt) {
    if (value.length() == 0) {
      return fail(framed("ERROR: parameter '", argument, "' is blank\n"));
    }
    if (!isSignedIntegerText(value)) {
      return fail(framed("ERROR: parameter '", argument, "' is not an integer\n"));
    }
  }
  option.setValue(value);
  return true;
}

bool TnOptionParser::finishParse() {
  bool given = false;
  // Help is checked before version, so when both are given only the help callback runs.
  if (isSet("help", given) && given) {
    return endWithRequest(helpCallback_, "ERROR: help requested\n");
  }
  if (isSet("version", given) && given) {
    return endWithRequest(versionCallback_, "ERROR: version requested\n");
  }
  return true;
}

bool TnOptionParser::endWithRequest(const Callback& callback, const char* message) {
  if (callback) callback();
  // With kExitProcess the platform is asked to exit with status 0 after the callback. Otherwise
  // parse reports false with the message, so the caller can stop.
  if (helpAction_ == HelpAction::kExitProcess) platformExitProcess(0);
  return fail(message);
}

bool TnOptionParser::fail(const TnString& message) {
  // Always returns false, so callers can return its result directly.
  errorText_ = message;
  return false;
}

const TnString& TnOptionParser::positional(int index) const {
  const TnString* value = positionals_.at(index);
  // An index past the positionals yields the program name, as positional(3) does when there are
  // two positionals.
  return value != nullptr ? *value : programName_;
}

TnOption* TnOptionParser::findOption(const TnString& name) const {
  for (int i = 0; i < options_.count(); ++i) {
    if (options_.at(i)->name() == name) return options_.at(i);
  }
  return nullptr;
}

bool TnOptionParser::isSet(const TnString& name, bool& given) const {
  const TnOption* option = findOption(name);
  if (option == nullptr) return false;
  // The result says whether the option exists; given says whether the last parse set it.
  given = option->isGiven();
  return true;
}

bool TnOptionParser::intValue(const TnString& name, int& out) const {
  const TnOption* option = findOption(name);
  if (option == nullptr || !option->isGiven()) return false;
  out = option->value().toInt();
  return true;
}

bool TnOptionParser::signedValue(const TnString& name, int& out, char& sign) const {
  const TnOption* option = findOption(name);
  if (option == nullptr || !option->isGiven() || option->value().length() == 0) return false;
  const TnString& value = option->value();
  const char first = value.charAt(0);
  // A leading "+" or "-" goes to sign and the rest to out. Without one, sign is "=": "+5" gives
  // "+" and 5, and "7" gives "=" and 7.
  if (first == '+' || first == '-') {
    sign = first;
    out = TnString(value.cStr() + 1, value.length() - 1).toInt();
  } else {
    sign = '=';
    out = value.toInt();
  }
  return true;
}

bool TnOptionParser::stringValue(const TnString& name, TnString& out) const {
  const TnOption* option = findOption(name);
  if (option == nullptr || !option->isGiven()) return false;
  out = option->value();
  return true;
}

void TnOptionParser::printUsage() const {
  TnString text = framed("help: ", programName_, " ");
  // Every option, help and version first, goes on one line after the program name.
  for (int i = 0; i < options_.count(); ++i) text += framed("-", options_.at(i)->name(), " ");
  text += '\n';
  writeOut(text);
}

void TnOptionParser::printHelp() const {
  TnString text = framed("help: ", programName_, "\n");
  for (int i = 0; i < options_.count(); ++i) {
    text += framed("\t-", options_.at(i)->name(), "\n");
  }
  writeOut(text);
}
