#include "config/TnEnv.h"

#include <cstdlib>
#include <cstring>

#include "config/TnEscapedText.h"
#include "platform/PlatformEnv.h"

namespace {

constexpr const char* kPasswordMask = "****";
// A substituted drive's device target is this prefix ("\??\") and the folder.
constexpr int kSubstitutePrefixLength = 4;

int32_t spanLength(const char* begin, const char* end) { return static_cast<int32_t>(end - begin); }

// The first `c` in [begin, end), or `end`.
const char* findIn(const char* begin, const char* end, char c) {
  const void* found = std::memchr(begin, c, static_cast<std::size_t>(end - begin));
  return found != nullptr ? static_cast<const char*>(found) : end;
}

// The first ':' or '@' in [begin, end), or `end`.
const char* findUserEnd(const char* begin, const char* end) {
  const char* p = begin;
  while (p < end && *p != ':' && *p != '@') ++p;
  return p;
}

// Where the mapping of a drive-map line begins: after the first '|', or the whole line.
const char* mappingOf(const char* line, const char* lineEnd) {
  const char* bar = findIn(line, lineEnd, '|');
  return bar < lineEnd ? bar + 1 : line;
}

// True when the mapping [begin, end) names a password that is not empty: "user:password@share".
bool namesPassword(const char* begin, const char* end) {
  const char* userEnd = findUserEnd(begin, end);
  if (userEnd == end || *userEnd != ':') return false;
  const char* at = findIn(userEnd + 1, end, '@');
  return at != end && at > userEnd + 1;
}

// The length of the byte `c` at `at`, as it stands (1) or escaped as "\xHH" (4); 0 when neither
// stands there. REQUIRES: at < end.
int32_t escapableByteAt(const char* at, const char* end, char c) {
  if (*at == c) return 1;
  return hexEscapedByteAt(at, end) == static_cast<unsigned char>(c) ? 4 : 0;
}

// Appends [begin, end) with its password masked.
void appendMaskedMapping(const char* begin, const char* end, TnString& out) {
  const char* userEnd = findUserEnd(begin, end);
  const char* at = userEnd < end && *userEnd == ':' ? findIn(userEnd + 1, end, '@') : end;
  if (at == end) {
    out.append(begin, spanLength(begin, end));
    return;
  }
  out.append(begin, spanLength(begin, userEnd + 1));
  out += kPasswordMask;
  out.append(at, spanLength(at, end));
}

// The line form's fields: a name ends at '=', a value at the line's end, a drive and its
// mapping at '|' or the line's end. A field that would not read back whole is escaped.
bool startsEscaped(const TnString& text) {
  return startsEscapedText(text.cStr(), text.cStr() + text.length());
}

bool nameReadsBack(const TnString& name) {
  return name.length() > 0 && !name.containsChar('=') && !name.containsChar('\n') &&
         !startsEscaped(name) && name != "drivemap";
}

bool valueReadsBack(const TnString& value) {
  return !value.containsChar('\n') && !startsEscaped(value);
}

bool driveFieldReadsBack(const TnString& field) {
  return valueReadsBack(field) && !field.containsChar('|');
}

void appendField(TnString& out, const TnString& field, bool readsBack) {
  if (readsBack) {
    out += field;
  } else {
    appendEscapedText(out, field);
  }
}

// Reads a field: an escaped part, if one starts here, then the bytes up to a stop byte (or the
// end). Returns where it stopped.
const char* readField(const char* begin, const char* end, const char* stops, TnString& out) {
  const char* at = begin;
  if (startsEscapedText(at, end)) at = readEscapedText(at + 2, end, out);
  const char* fieldEnd = at;
  while (fieldEnd < end && (*fieldEnd == '\0' || std::strchr(stops, *fieldEnd) == nullptr)) {
    ++fieldEnd;
  }
  out.append(at, spanLength(at, fieldEnd));
  return fieldEnd;
}

bool isSubstitutedTarget(const char* target) {
  return std::strlen(target) > static_cast<std::size_t>(kSubstitutePrefixLength) &&
         target[1] == '?' && target[2] == '?';
}

}  // namespace

void TnEnv::captureProcess() {
  clearVariables();
  platformForEachEnvironmentEntry([this](const char* entry) { appendProcessEntry(entry); });
  captureFolderAndDrives();
}

void TnEnv::captureFolderAndDrives() {
  platformCurrentFolder([this](const char* folder) { cwd_ = folder; });
  const uint32_t drives = platformDriveMask();
  for (int index = 0; index < kPlatformDriveCount; ++index) {
    if ((drives & (uint32_t{1} << index)) != 0) captureDrive(index);
  }
}

// The name and value go straight into the lists' own strings: the environment is copied whole
// for every job submitted.
void TnEnv::appendProcessEntry(const char* entry) {
  const char* end = entry + std::strlen(entry);
  const char* equals = findIn(entry, end, '=');
  const char* value = equals < end ? equals + 1 : end;
  pairVariables();
  keys_.append(new TnString(entry, spanLength(entry, equals)));
  values_.append(new TnString(value, spanLength(value, end)));
}

// A drive connected to a network share maps to the share; a drive that is not maps to the
// folder it substitutes, if it substitutes one. Local disks and unreadable drives get nothing.
void TnEnv::captureDrive(int index) {
  const char name[] = {static_cast<char>('A' + index), ':', '\0'};
  TnString mapping;
  bool found = false;
  const PlatformShareAnswer share = platformDriveShare(index, [&](const char* remote) {
    mapping = remote;
    found = true;
  });
  if (share == PlatformShareAnswer::kNotShared) {
    platformDriveTarget(index, [&](const char* target) {
      if (!isSubstitutedTarget(target)) return;
      mapping = target + kSubstitutePrefixLength;
      found = true;
    });
  }
  if (found) setDriveMap(name, mapping);
}

TnString TnEnv::value(const TnString& name) const {
  pairVariables();
  for (int i = 0; i < keys_.count(); ++i) {
    if (*keys_.at(i) == name) return *values_.at(i);
  }
  return TnString();
}

void TnEnv::setValue(const TnString& name, const TnString& value) {
  pairVariables();
  for (int i = 0; i < keys_.count(); ++i) {
    if (*keys_.at(i) == name) {
      *values_.at(i) = value;
      return;
    }
  }
  appendVariable(name, value);
}

void TnEnv::clearVariables() {
  keys_.clear();
  values_.clear();
}

void TnEnv::appendVariable(const TnString& name, const TnString& value) {
  pairVariables();
  keys_.append(new TnString(name));
  values_.append(new TnString(value));
}

TnEnv& TnEnv::setUmask(int32_t umask) {
  umask_ = umask;
  return *this;
}

TnEnv& TnEnv::setCwd(const TnString& cwd) {
  cwd_ = cwd;
  return *this;
}

void TnEnv::setDriveMap(const TnString& drive, const TnString& mapping) {
  auto* stored = new TnString(mapping);
  stored->setSecure(true);
  if (!mounts_.insertCopy(stored, drive)) delete stored;
}

TnString TnEnv::driveMap(const TnString& drive) const {
  const TnString* mapping = mounts_.find(drive);
  return mapping != nullptr ? *mapping : TnString();
}

bool TnEnv::driveMapParts(const TnString& drive, TnString& user, TnString& password,
                          TnString& share) const {
  const TnString* mapping = mounts_.find(drive);
  if (mapping == nullptr) return false;
  splitDriveMapping(*mapping, user, password, share);
  return true;
}

void TnEnv::driveList(TnStringList& list) const {
  TnStringList drives;
  mounts_.keys(drives);
  while (TnString* drive = drives.listNext()) list.append(drive);
}

void TnEnv::parseDriveMaps(const TnString& text) { parseDriveMapBytes(text.cStr(), text.length()); }

// Lines are taken straight from the bytes, so no copy of a mapping's password is left in a
// string that is not wiped. Every LF ends a line, even an empty one; a last line is taken only
// when it is not empty.
void TnEnv::parseDriveMapBytes(const char* bytes, int32_t length) {
  if (bytes == nullptr || length <= 0) return;
  const char* end = bytes + length;
  for (const char* line = bytes; line < end;) {
    const char* lineEnd = findIn(line, end, '\n');
    addDriveMapLine(line, lineEnd);
    line = lineEnd < end ? lineEnd + 1 : end;
  }
}

// "drive|mapping": the mapping ends at the next '|'.
void TnEnv::addDriveMapLine(const char* begin, const char* end) {
  const char* bar = findIn(begin, end, '|');
  const char* mapping = bar < end ? bar + 1 : end;
  TnString stored;
  stored.setSecure(true);
  stored.append(mapping, spanLength(mapping, findIn(mapping, end, '|')));
  setDriveMap(TnString(begin, spanLength(begin, bar)), stored);
}

TnString TnEnv::text() const { return lineForm(false); }

TnString TnEnv::maskedText() const { return lineForm(true); }

TnString TnEnv::lineForm(bool masked) const {
  pairVariables();
  TnString out;
  out.setSecure(!masked && driveMapCount() > 0);
  out += "umask=";
  out.appendInt(umask_);
  out += "\ncwd=";
  appendField(out, cwd_, valueReadsBack(cwd_));
  TnStringList drives;
  driveList(drives);
  for (int i = 0; i < drives.count(); ++i) {
    const TnString& drive = *drives.at(i);
    const TnString& stored = *mounts_.find(drive);
    TnString maskedMapping;
    if (masked) maskedMapping = maskDriveMapping(stored);
    const TnString& mapping = masked ? maskedMapping : stored;
    out += "\ndrivemap=";
    appendField(out, drive, driveFieldReadsBack(drive));
    out += '|';
    appendField(out, mapping, driveFieldReadsBack(mapping));
  }
  for (int i = 0; i < keys_.count(); ++i) {
    out += '\n';
    appendField(out, *keys_.at(i), nameReadsBack(*keys_.at(i)));
    out += '=';
    appendField(out, *values_.at(i), valueReadsBack(*values_.at(i)));
  }
  return out;
}

// A name runs to the next '=', line breaks included; a value runs to the next LF. An escaped
// name always names a variable.
void TnEnv::parse(const char* bytes, int32_t length) {
  if (bytes == nullptr || length <= 0) return;
  const char* end = bytes + length;
  bool umaskTaken = false;
  bool cwdTaken = false;
  for (const char* line = bytes; line < end;) {
    TnString name;
    const bool escaped = startsEscapedText(line, end);
    const char* equals = readField(line, end, "=", name);
    if (!escaped && equals == line) return;
    if (equals == end) {
      appendVariable(name, TnString());
      return;
    }
    const char* lineEnd = escaped ? readVariable(name, equals + 1, end)
                                  : takeLine(name, equals + 1, end, umaskTaken, cwdTaken);
    line = lineEnd < end ? lineEnd + 1 : end;
  }
}

// Each reader takes the line after its '=' and returns where the line ends.
const char* TnEnv::takeLine(const TnString& name, const char* value, const char* end,
                            bool& umaskTaken, bool& cwdTaken) {
  if (name == "drivemap") return readDriveMap(value, end);
  if (!umaskTaken && name == "umask") {
    TnString text;
    const char* lineEnd = readField(value, end, "\n", text);
    umask_ = text.toInt();
    umaskTaken = true;
    return lineEnd;
  }
  if (!cwdTaken && name == "cwd") {
    TnString text;
    const char* lineEnd = readField(value, end, "\n", text);
    cwd_ = text;
    cwdTaken = true;
    return lineEnd;
  }
  return readVariable(name, value, end);
}

const char* TnEnv::readVariable(const TnString& name, const char* value, const char* end) {
  TnString text;
  const char* lineEnd = readField(value, end, "\n", text);
  appendVariable(name, text);
  return lineEnd;
}

// "drive|mapping": the mapping ends at the next '|'; the rest of the line is ignored. The
// mapping goes straight into a secure string.
const char* TnEnv::readDriveMap(const char* value, const char* end) {
  TnString drive;
  const char* at = readField(value, end, "|\n", drive);
  TnString mapping;
  mapping.setSecure(true);
  if (at < end && *at == '|') at = readField(at + 1, end, "|\n", mapping);
  setDriveMap(drive, mapping);
  return findIn(at, end, '\n');
}

bool TnEnv::applyVariable(const TnString& name, const TnString& value) {
  TnString entry(name);
  entry += '=';
  entry += value;
  return platformPutEnvironment(entry.cStr());
}

// Writing leaves the record as it is, so that a const record may be written from several
// threads at once: variables that do not pair up are written from a paired copy.
void TnEnv::packBinary(TnBinaryWriter& out) const {
  if (variablesPaired()) return TnRecord<TnEnv>::packBinary(out);
  TnEnv paired(*this);
  paired.pairVariables();
  paired.TnRecord<TnEnv>::packBinary(out);
}

void TnEnv::packText(TnTextWriter& out) const {
  if (variablesPaired()) return TnRecord<TnEnv>::packText(out);
  TnEnv paired(*this);
  paired.pairVariables();
  paired.TnRecord<TnEnv>::packText(out);
}

void TnEnv::pairVariables() const {
  while (values_.count() < keys_.count()) values_.append(new TnString());
  while (values_.count() > keys_.count()) delete values_.pop();
}

TnString processEnvironmentValue(const TnString& name) {
  TnString found;
  bool matched = false;
  platformForEachEnvironmentEntry([&](const char* entry) {
    if (matched) return;
    const std::size_t nameLength = std::strcspn(entry, "=");
    if (nameLength != static_cast<std::size_t>(name.length()) ||
        std::memcmp(entry, name.cStr(), nameLength) != 0) {
      return;
    }
    const char* value = entry + nameLength;
    found = *value == '=' ? value + 1 : value;
    matched = true;
  });
  return found;
}

void splitDriveMapping(const TnString& mapping, TnString& user, TnString& password,
                       TnString& share) {
  password.setSecure(true);
  const char* begin = mapping.cStr();
  const char* end = begin + mapping.length();
  const char* at = findIn(begin, end, '@');
  if (at == end) {
    share = mapping;
    return;
  }
  const char* userEnd = findUserEnd(begin, end);
  user.append(begin, spanLength(begin, userEnd));
  if (*userEnd == ':') {
    at = findIn(userEnd + 1, end, '@');
    password.append(userEnd + 1, spanLength(userEnd + 1, at));
  }
  const char* shareStart = at < end ? at + 1 : end;
  share.append(shareStart, spanLength(shareStart, end));
}

TnString maskDriveMapping(const TnString& mapping) {
  TnString out;
  appendMaskedMapping(mapping.cStr(), mapping.cStr() + mapping.length(), out);
  return out;
}

TnString maskDriveMapText(const TnString& text) {
  TnString out;
  const char* end = text.cStr() + text.length();
  for (const char* line = text.cStr(); line < end;) {
    const char* lineEnd = findIn(line, end, '\n');
    const char* mapping = mappingOf(line, lineEnd);
    out.append(line, spanLength(line, mapping));
    appendMaskedMapping(mapping, lineEnd, out);
    if (lineEnd == end) break;
    out += '\n';
    line = lineEnd + 1;
  }
  return out;
}

bool driveMapTextNamesPassword(const TnString& text) {
  const char* end = text.cStr() + text.length();
  for (const char* line = text.cStr(); line < end;) {
    const char* lineEnd = findIn(line, end, '\n');
    if (namesPassword(mappingOf(line, lineEnd), lineEnd)) return true;
    line = lineEnd + 1;
  }
  return false;
}

// A value's line that names a password holds "user:password@" with a password of one byte at
// least. Read plainly or unescaped, such a line comes from one line of the text, whose first ':'
// ends no later than any other; the bytes between stay at least one.
bool textMayHoldDriveMapPassword(const TnString& text) {
  const char* end = text.cStr() + text.length();
  const char* colonEnd = nullptr;
  for (const char* at = text.cStr(); at < end;) {
    if (*at == '\n') {
      colonEnd = nullptr;
      ++at;
    } else if (colonEnd == nullptr) {
      const int32_t colon = escapableByteAt(at, end, ':');
      colonEnd = colon > 0 ? at + colon : nullptr;
      at += colon > 0 ? colon : 1;
    } else if (at > colonEnd && escapableByteAt(at, end, '@') > 0) {
      return true;
    } else {
      ++at;
    }
  }
  return false;
}

TnString processVariable(const char* name) {
  const char* value = std::getenv(name);
  return TnString(value != nullptr ? value : "");
}
