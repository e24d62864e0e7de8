// Parses command-line style arguments (-user bob -running 1234) against registered options. An
// option is named by any unique prefix of its name after any number of dashes and takes no
// value or the next argument; the first argument that is no option starts the positional
// values. The parser owns its options, the positional values and the message of a failed parse.
#pragma once

#include <functional>
#include <utility>

#include "core/TnBase.h"
#include "core/TnOption.h"
#include "core/TnString.h"
#include "core/TnStringList.h"

class TnOptionParser : public TnBase {
 public:
  static constexpr int kTypeCode = 81;

  using Callback = std::function<void()>;

  // What a parse that saw help or version does after running its callback. A command-line
  // program ends with exit status 0; a parser inside a host program must not end the host, so
  // there the parse fails with a message instead.
  enum class HelpAction { kExitProcess, kFailParse };

  // Registers the flags "help" and "version", so every parser knows them.
  explicit TnOptionParser(HelpAction helpAction = HelpAction::kExitProcess);

  int typeCode() const override { return kTypeCode; }

  // A name registered twice gives two options; lookups find the first.
  void addFlag(const TnString& name);
  void addString(const TnString& name);
  void addInt(const TnString& name);
  void addSignedInt(const TnString& name);

  // False, with the message in errorText(), at the first argument that cannot be taken. Given
  // flags and values stay from earlier parses; the positional values are those of this one.
  bool parse(const TnStringList& args);
  // Takes argv[0] as the program name and parses the rest.
  bool parse(int argc, const char* const* argv);

  int positionalCount() const { return positionals_.count(); }
  // The program name when the index is out of range.
  const TnString& positional(int index) const;
  const TnString& errorText() const { return errorText_; }
  const TnString& programName() const { return programName_; }

  // Lookups by exact name.
  bool hasOption(const TnString& name) const { return findOption(name) != nullptr; }
  TnOption* findOption(const TnString& name) const;
  // False when there is no such option; otherwise `given` tells whether it was given.
  bool isSet(const TnString& name, bool& given) const;
  // The value readers answer false unless the option exists and was given.
  bool intValue(const TnString& name, int& out) const;
  // Also false for an empty value. A leading '+' or '-' becomes the sign and the rest the
  // number; any other value gives the sign '=' and the whole value as the number.
  bool signedValue(const TnString& name, int& out, char& sign) const;
  bool stringValue(const TnString& name, TnString& out) const;

  // Both to standard output.
  void printUsage() const;
  void printHelp() const;

  void setHelpCallback(Callback callback) { helpCallback_ = std::move(callback); }
  void setVersionCallback(Callback callback) { versionCallback_ = std::move(callback); }
  void setHelpAction(HelpAction helpAction) { helpAction_ = helpAction; }
  HelpAction helpAction() const { return helpAction_; }

 private:
  void addOption(int32_t kind, const TnString& name);
  TnOption* chooseOption(const TnString& argument);
  bool takeOption(const TnStringList& args, int& index);
  bool takeValue(TnOption& option, const TnString& argument, const TnString& value);
  bool finishParse();
  bool endWithRequest(const Callback& callback, const char* message);
  bool fail(const TnString& message);

  TnString programName_;
  TnOptionList options_;
  TnStringList positionals_;
  TnString errorText_;
  Callback helpCallback_;
  Callback versionCallback_;
  HelpAction helpAction_;
};
