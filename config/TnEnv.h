// The environment a job takes with it: the variables of the submitting process, its working
// folder, its umask and its drive maps (a drive name such as "Z:" to the share or folder
// behind it). It owns its lists and its table of drive maps, travels as the record "env", and
// has a line form of its own:
//
//   umask=18
//   cwd=/home/ann/shot
//   drivemap=Z:|ann:secret@\\files\projects
//   PATH=/usr/bin
//   \"drivemap"=a variable of that name
//   NOTES=\"two\nlines"
//
// A name, value, drive or mapping that the plain line would not give back (a line break, '=' in
// a name, '|' in a drive or mapping, an empty name, a variable named "drivemap") is written in
// the escaped form of config/TnEscapedText.h; an escaped name always names a variable.
//
// A mapping is a share or folder, optionally preceded by "user@" or "user:password@". Both
// forms carry the mapping whole, since the worker mounts with it; mappings are kept in secure
// strings, and texts meant for a log mask the password.
#pragma once

#include <cstdint>
#include <tuple>

#include "core/TnRecord.h"
#include "core/TnString.h"
#include "core/TnStringHash.h"
#include "core/TnStringList.h"

class TnEnv : public TnRecord<TnEnv> {
 public:
  static constexpr int kTypeCode = 49;
  static constexpr const char* kTypeName = "env";
  static constexpr auto fields() {
    return std::tuple{tnField(1, "keys", &TnEnv::keys_), tnField(2, "values", &TnEnv::values_),
                      tnField(3, "umask", &TnEnv::umask_), tnField(4, "cwd", &TnEnv::cwd_),
                      tnField(5, "mounts", &TnEnv::mounts_)};
  }

  // Replaces the variables by those of the running process and takes its working folder; the
  // drives it finds replace the maps of the same drive, other maps stay. The umask is kept.
  void captureProcess();
  // The same without the variables, which stay as they are.
  void captureFolderAndDrives();

  // Variables: names compare byte for byte, and the i-th value belongs to the i-th name.
  // The value of the first variable of that name, "" when there is none.
  TnString value(const TnString& name) const;
  // Replaces the value of the first variable of that name, or appends the pair.
  void setValue(const TnString& name, const TnString& value);
  void clearVariables();
  const TnStringList& keys() const {
    pairVariables();
    return keys_;
  }
  const TnStringList& values() const {
    pairVariables();
    return values_;
  }

  int32_t umask() const { return umask_; }
  TnEnv& setUmask(int32_t umask);
  const TnString& cwd() const { return cwd_; }
  TnEnv& setCwd(const TnString& cwd);

  // Drive maps. A stored mapping replaces the earlier one of its drive.
  void setDriveMap(const TnString& drive, const TnString& mapping);
  // The mapping of the drive, "" when there is none.
  TnString driveMap(const TnString& drive) const;
  // Appends the parts of the drive's mapping (splitDriveMapping); false when it has none.
  bool driveMapParts(const TnString& drive, TnString& user, TnString& password,
                     TnString& share) const;
  // Appends the mapped drive names, in the table's slot order.
  void driveList(TnStringList& list) const;
  int32_t driveMapCount() const { return mounts_.count(); }
  void clearDriveMaps() { mounts_.clear(); }
  // Adds the maps of lines "drive|mapping" (the form of client_drive_map). An empty line stores
  // an empty mapping under an empty drive name.
  void parseDriveMaps(const TnString& text);
  void parseDriveMapBytes(const char* bytes, int32_t length);

  // The line form. Reading adds to what is there and stops at the first line whose name is
  // empty and not escaped.
  TnString text() const;
  // The line form with every password masked, for logs.
  TnString maskedText() const;
  void parse(const char* bytes, int32_t length);
  void parseText(const TnString& text) { parse(text.cStr(), text.length()); }

  // Sets one variable of the running process; an empty value removes it. As with "name=value"
  // given to the system whole, the name ends at its first '='. False when the system refuses.
  static bool applyVariable(const TnString& name, const TnString& value);

  void noOp(int) const {}

  // Records from outside may bring names and values that do not pair up: they are paired on
  // first use, a name without a value getting an empty one and a value without a name dropped.
  // Mappings read in are secure before their bytes go in (TnSecureStringHash).
  void packBinary(TnBinaryWriter& out) const override;
  void packText(TnTextWriter& out) const override;

 private:
  void appendVariable(const TnString& name, const TnString& value);
  void appendProcessEntry(const char* entry);
  void captureDrive(int index);
  const char* takeLine(const TnString& name, const char* value, const char* end, bool& umaskTaken,
                       bool& cwdTaken);
  const char* readVariable(const TnString& name, const char* value, const char* end);
  const char* readDriveMap(const char* value, const char* end);
  void addDriveMapLine(const char* begin, const char* end);
  TnString lineForm(bool masked) const;
  bool variablesPaired() const { return keys_.count() == values_.count(); }
  void pairVariables() const;

  // Mutable so that pairing up outside data can wait until the lists are used.
  mutable TnStringList keys_;
  mutable TnStringList values_;
  int32_t umask_ = 0;
  TnString cwd_;
  TnSecureStringHash mounts_;
};

// The value of the first entry of the running process's environment with exactly this name, ""
// when there is none.
TnString processEnvironmentValue(const TnString& name);

// Appends the parts of a mapping: without '@' the whole mapping is the share; otherwise the user
// ends at the first ':' or '@', a password follows a ':' up to the next '@', and the share is
// the rest after that '@'. The password string is made secure before anything goes into it.
void splitDriveMapping(const TnString& mapping, TnString& user, TnString& password,
                       TnString& share);

// The mapping with its password, if any, shown as "****": "ann:secret@share" gives
// "ann:****@share".
TnString maskDriveMapping(const TnString& mapping);
// Lines "drive|mapping" with every mapping masked (a line without '|' is masked whole).
TnString maskDriveMapText(const TnString& text);
// True when a mapping of the lines "drive|mapping" names a password that is not empty.
bool driveMapTextNamesPassword(const TnString& text);
// True when a line of the text holds a ':' and, at least one byte after it, an '@', either of
// them as it stands or escaped as configuration text escapes a byte ("\x3a", "\x40"). Errs only
// towards true: no value read from a text for which it is false names a drive-map password,
// however a reader cuts and unescapes it.
bool textMayHoldDriveMapPassword(const TnString& text);
// The value of one variable of the running process, "" when it is not set; cheaper than
// capturing the whole environment for a few variables.
TnString processVariable(const char* name);
