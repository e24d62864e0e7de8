/*
 * Helpers for the fuzz targets. They turn a record's binary fields into canonical text and compare
 * round trips through that text. readField parses one field and recurses through canonicalBody for
 * nested objects. canonicalBody gathers the fields, sorts hash-table entry pairs and wraps each
 * part in brackets. The round-trip checks read the input into one record, write it, read that into
 * a second record and compare. checkSame traps on any difference. The record makers map any byte
 * onto some buildable type.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "config/TnEnv.h"
#include "config/TnPathmap.h"
#include "core/TnBaseHash.h"
#include "core/TnKeyedHash.h"
#include "core/TnObjectFactory.h"
#include "core/TnStringHash.h"
#include "core/TnTextElement.h"
#include "core/TnTextReader.h"
#include "model/farm/TnAccess.h"
#include "model/farm/TnResult.h"
#include "model/farm/TnSync.h"
#include "model/job/TnReservation.h"

namespace {

// A constant draw makes table growth the same on every run of an input.
int fixedGrowthDraw() { return 7; }

// A cursor over encoded fields that never reads past its end.
struct FieldCursor {
  const unsigned char* at;
  const unsigned char* end;

  size_t left() const { return static_cast<size_t>(end - at); }
  // On a short cursor nothing moves and `start` is left untouched; a request of zero bytes always
  // succeeds.
  bool take(size_t n, const unsigned char*& start) {
    if (left() < n) return false;
    start = at;
    at += n;
    return true;
  }
};

struct Field {
  int tag = 0;
  int kind = 0;
  std::string canonical;
};

std::string canonicalBody(FieldCursor body, FloatForm floats);

// One field in canonical text: tag, kind and the payload as a readable value.
bool readField(FieldCursor& in, FloatForm floats, Field& out) {
  const unsigned char* p;
  // Every field starts with a four-byte header: two 16-bit words, tag then kind.
  if (!in.take(4, p)) return false;
  out.tag = readNetShort(p);
  out.kind = readNetShort(p + 2);
  out.canonical = std::to_string(out.tag) + ":" + std::to_string(out.kind) + "=";
  switch (out.kind) {
    case kKindInt:
      if (!in.take(4, p)) return false;
      // The cast keeps negative values signed in the text, so the bits 0xffffffff print as -1.
      out.canonical += std::to_string(static_cast<int32_t>(readNetLong(p)));
      return true;
    case kKindChar:
    case kKindBool:
      if (!in.take(1, p)) return false;
      // One byte printed as its unsigned number, so 'A' gives 65.
      out.canonical += std::to_string(p[0]);
      return true;
    case kKindFloat: {
      if (!in.take(4, p)) return false;
      const uint32_t bits = readNetLong(p);
      // The bits form tells apart values that "%f" merges, such as -0.0 and 0.0, or two small
      // floats that both print as 0.000000.
      if (floats == FloatForm::bits) {
        out.canonical += std::to_string(bits);
      } else {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        char text[128];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
        out.canonical += text;
      }
      return true;
    }
    case kKindString: {
      if (!in.take(4, p)) return false;
      const uint32_t n = readNetLong(p);
      // A length beyond the remaining bytes fails here instead of reading past the end; a
      // three-byte "abc" gives 3'abc.
      if (!in.take(n, p)) return false;
      out.canonical += std::to_string(n) + "'" + std::string(reinterpret_cast<const char*>(p), n);
      return true;
    }
    case kKindObject: {
      if (!in.take(8, p)) return false;
      const uint32_t code = readNetLong(p);
      const uint32_t n = readNetLong(p + 4);
      const unsigned char* body;
      if (!in.take(n, body)) return false;
      // Eight bytes give the type code and body length; the body is made canonical with the same
      // float form, and its unreadable tail stays raw inside the braces.
      out.canonical += std::to_string(code) + "{" + canonicalBody({body, body + n}, floats) + "}";
      return true;
    }
    default:
      // An unknown kind fails, so the caller keeps the rest of the body raw.
      return false;
  }
}

// A hash table's body: its count, then key and value fields in pairs.
bool isHashBody(const std::vector<Field>& fields) {
  if (fields.empty() || fields[0].tag != TnStringHash::kCountTag || fields[0].kind != kKindInt) {
    return false;
  }
  // A count plus key/value pairs is always odd, such as 5 fields for two entries, and that keeps
  // fields[i + 1] in range below.
  if (fields.size() % 2 != 1) return false;
  for (size_t i = 1; i < fields.size(); i += 2) {
    if (fields[i].tag != TnStringHash::kKeyTag || fields[i].kind != kKindString ||
        fields[i + 1].tag != TnStringHash::kValueTag) {
      return false;
    }
  }
  return true;
}

std::string canonicalBody(FieldCursor body, FloatForm floats) {
  std::vector<Field> fields;
  Field field;
  while (body.left() > 0) {
    // Kept so that a field failing partway still shows from its own first byte.
    const unsigned char* start = body.at;
    if (!readField(body, floats, field)) {
      // Not our writer's output: kept raw, so any difference still shows.
      std::string raw = "raw'" + std::string(reinterpret_cast<const char*>(start),
                                             static_cast<size_t>(body.end - start));
      fields.push_back({0, 0, raw});
      // After a broken field the rest cannot be aligned into fields, so reading stops.
      break;
    }
    fields.push_back(field);
  }
  std::vector<std::string> parts;
  if (isHashBody(fields)) {
    parts.push_back(fields[0].canonical);
    std::vector<std::string> pairs;
    for (size_t i = 1; i < fields.size(); i += 2) {
      // Key and value are joined so sorting moves them together; the count stays first and
      // unsorted.
      pairs.push_back(fields[i].canonical + "|" + fields[i + 1].canonical);
    }
    std::sort(pairs.begin(), pairs.end());
    parts.insert(parts.end(), pairs.begin(), pairs.end());
  } else {
    for (const Field& f : fields) parts.push_back(f.canonical);
  }
  std::string out;
  // Brackets mark where each part begins and ends in the joined text.
  for (const std::string& part : parts) out += "[" + part + "]";
  return out;
}

void printEscaped(const char* label, const std::string& text) {
  std::fprintf(stderr, "%s", label);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Backslash is escaped too, so every \x seen in the output is an escape; a newline prints as
    // \x0a.
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      std::fputc(byte, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", byte);
    }
  }
  std::fputc('\n', stderr);
}

// Shows both sides when FUZZ_VERBOSE is set, for reading a crash input.
void checkSame(const std::string& before, const std::string& after) {
  if (before == after) return;
  if (std::getenv("FUZZ_VERBOSE") != nullptr) {
    printEscaped("before: ", before);
    printEscaped("after:  ", after);
  }
  // The trap happens whether or not the two sides were printed.
  __builtin_trap();
}

// Records that travel only inside other records, which the factory does not build.
TnPack* createNested(int typeCode) {
  // Codes the factory builds return null, so createRecordForByte passes them to the factory
  // instead.
  if (isRegisteredType(typeCode)) return nullptr;
  switch (typeCode) {
    case TnEnv::kTypeCode:
      return new TnEnv();
    case TnPathmap::kTypeCode:
      return new TnPathmap();
    case TnReservation::kTypeCode:
      return new TnReservation();
    case TnReservationHash::kTypeCode:
      return new TnReservationHash();
    case TnGroupAccess::kTypeCode:
      return new TnGroupAccess();
    case TnGroupAccessList::kTypeCode:
      return new TnGroupAccessList();
    case TnJobIdHash::kTypeCode:
      return new TnJobIdHash();
    case TnPassword::kTypeCode:
      return new TnPassword();
    case TnPasswordList::kTypeCode:
      return new TnPasswordList();
    case TnFaultList::kTypeCode:
      return new TnFaultList();
    case TnFault::kTypeCode:
      return new TnFault();
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setHashGrowthRandom(fixedGrowthDraw);
  // A fixed key pair makes keyed-hash placement repeat across runs.
  setKeyedHashKey(0x0123456789abcdefull, 0xfedcba9876543210ull);
  return 0;
}

const std::vector<int>& registeredTypeCodes() {
  // Built once on the first call; scanning upward from 0 keeps the codes ascending.
  static const std::vector<int> codes = [] {
    std::vector<int> found;
    for (int code = 0; code < kMaxTypeCode; ++code) {
      if (isRegisteredType(code)) found.push_back(code);
    }
    return found;
  }();
  return codes;
}

TnPack* createRecordForByte(uint8_t byte) {
  if (TnPack* record = createNested(byte)) return record;
  return createFactoryRecordForByte(byte);
}

TnPack* createFactoryRecordForByte(uint8_t byte) {
  if (isRegisteredType(byte)) return createObject(byte);
  const std::vector<int>& codes = registeredTypeCodes();
  if (codes.empty()) return nullptr;
  // Any other byte wraps onto the list, so with 5 codes byte 12 picks codes[2].
  return createObject(codes[byte % codes.size()]);
}

std::string canonicalFields(const char* bytes, size_t count, FloatForm floats) {
  const auto* start = reinterpret_cast<const unsigned char*>(bytes);
  return canonicalBody({start, start + count}, floats);
}

std::string canonicalRecord(const TnPack& record, FloatForm floats) {
  const std::string bytes = stringOf(record.toBinary());
  // The first four bytes are the version word, which the canonical form leaves out.
  FUZZ_CHECK(bytes.size() >= 4);
  return std::to_string(record.typeCode()) + "{" +
         canonicalFields(bytes.data() + 4, bytes.size() - 4, floats) + "}";
}

std::string stringOf(const TnBytes& bytes) { return std::string(bytes.view()); }

TnString fuzzString(const uint8_t* data, size_t size) {
  return TnString(reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
}

void checkBinaryRoundTrip(TnPack& first, TnPack& second, const uint8_t* data, size_t size) {
  // Input the reader rejects ends the check without a failure.
  if (first.fromBinary(data, static_cast<int64_t>(size)) != kReadOk) return;
  const std::string written = stringOf(first.toBinary());
  const int reread = second.fromBinary(written.data(), static_cast<int64_t>(written.size()));
  // A record without fields writes the version word alone.
  FUZZ_CHECK(reread == kReadOk || (written.size() == 4 && reread == kReadNothingAfterVersion));
  const std::string rewritten = stringOf(second.toBinary());
  // Byte-identical output needs no canonical form; otherwise only a difference in hash slot order
  // may remain.
  if (written == rewritten) return;
  checkSame(canonicalFields(written.data() + 4, written.size() - 4, FloatForm::bits),
            canonicalFields(rewritten.data() + 4, rewritten.size() - 4, FloatForm::bits));
}

void checkTextRoundTrip(TnPack& first, TnPack& second, const uint8_t* data, size_t size) {
  if (first.fromText(reinterpret_cast<const char*>(data), static_cast<int64_t>(size)) != kReadOk) {
    return;
  }
  // What toText writes has no single root; record files are read wrapped in one.
  const std::string written = "<pack>\n" + stringOf(first.toText()) + "\n</pack>";
  FUZZ_CHECK(second.fromText(written.data(), static_cast<int64_t>(written.size())) == kReadOk);
  // Text floats pass through "%f", so exact bits could differ; both sides are compared in that
  // same form.
  checkSame(canonicalRecord(first, FloatForm::text), canonicalRecord(second, FloatForm::text));
}

void checkTextPathsAgree(TnPack& streamed, TnPack& whole, const uint8_t* data, size_t size) {
  // Only records with a nonzero text item charge are checked here.
  if (streamed.textItemCharge() == 0) return;
  const auto* text = reinterpret_cast<const char*>(data);
  const int result = streamed.fromText(text, static_cast<int64_t>(size));
  TnTextTree tree;
  if (tree.parse(text, static_cast<int64_t>(size)) != TnTextTree::Parse::kParsed) {
    // When the tree parser rejects the text, the streamed read must not report success either.
    FUZZ_CHECK(result != kReadOk);
    return;
  }
  // The result codes must match exactly, not only agree on success.
  FUZZ_CHECK(readTextDocument(tree, whole) == result);
  checkSame(canonicalRecord(streamed, FloatForm::text), canonicalRecord(whole, FloatForm::text));
}

const std::string& fuzzFolder() {
  // Never destroyed: the removal at exit runs after the destructors of statics made before it
  // was registered, and still reads the path.
  static const std::string* const folder = [] {
    // mkdtemp rewrites the X's in place, which is why the pattern is a writable array.
    char pattern[] = "/tmp/tnfuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    FUZZ_CHECK(made != nullptr);
    // Registered inside the one-time initializer, so the removal is registered only once.
    std::atexit([] { std::filesystem::remove_all(fuzzFolder()); });
    return new std::string(made);
  }();
  return *folder;
}

void fuzzWriteFile(const std::string& path, const uint8_t* data, size_t size) {
  // "wb" truncates any existing file, so afterwards the file holds just these bytes.
  FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
  std::fclose(file);
}
