#include "core/TnFileForms.h"

#include "core/TnFiles.h"
#include "core/TnSecureString.h"
#include "platform/PlatformFiles.h"

namespace {

constexpr char kTextOpening[] = "<pack>\n";
constexpr char kTextClosing[] = "\n</pack>";

// A record may carry a password, so its file is for its owner's eyes only.
int32_t writeBytes(const TnBytes& bytes, const TnString& path) {
  return replaceFile(path, bytes.data(), bytes.length(), PlatformReplaceKind::kSecret)
             ? bytes.length()
             : 0;
}

}  // namespace

int32_t toBinaryFile(const TnPack& record, const TnString& path) {
  return writeBytes(record.toBinary(), path);
}

// A record file may hold a secret (a job's password): what was read of it is wiped as it goes.
int32_t fromBinaryFile(TnPack& record, const TnString& path) {
  TnSecureString bytes;
  if (!readFileInto(path, bytes)) return 0;
  return record.fromBinary(bytes.cStr(), bytes.length()) == kReadOk ? bytes.length() : 0;
}

int32_t toTextFile(const TnPack& record, const TnString& path) {
  return writeBytes(record.toText(), path);
}

// As with the binary form, the file's text and its wrapped copy are wiped as they go.
int32_t fromTextFile(TnPack& record, const TnString& path) {
  TnSecureString text(kTextOpening, sizeof kTextOpening - 1);
  TnSecureString contents;
  if (!readFileInto(path, contents)) return 0;
  text += contents;
  text += kTextClosing;
  const int64_t expected =
      int64_t{contents.length()} + sizeof kTextOpening - 1 + sizeof kTextClosing - 1;
  if (text.length() != expected) return 0;
  return record.fromText(text.cStr(), text.length()) == kReadOk ? text.length() : 0;
}
