// Helpers shared by the fuzz targets: the checks that end a run on a broken invariant, the
// record types the object factory knows, and a canonical form of encoded records that lets a
// round trip be compared where hash tables may list the same entries in another slot order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/TnPack.h"
#include "core/TnString.h"

// Ends the run where libFuzzer sees it: a broken invariant is a crash with the input saved.
#define FUZZ_CHECK(condition)           \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (0)

// Every target starts with hash-table growth and the key of large tables' hash made repeatable,
// so that an input always builds the same tables: the start-up hook libFuzzer calls is defined
// once, with these helpers.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

// The type codes that the object factory builds, ascending.
const std::vector<int>& registeredTypeCodes();

// A record chosen by a byte: the type code it names when the factory builds it or when it is
// one of the records that travel only nested (environments, path maps, reservations and their
// table by key), else one of the registered codes, so every byte chooses some record and seeds
// keep their meaning as types are added. The caller owns it.
TnPack* createRecordForByte(uint8_t byte);
// The same among the records the factory builds, which a message may hold as its own.
TnPack* createFactoryRecordForByte(uint8_t byte);

// How float fields enter the canonical form: their exact bits, or the text form's "%f".
enum class FloatForm { bits, text };

// The canonical form of a record's binary fields (after the version word, or an object's body):
// the fields in order, nested objects canonical in turn, except that the entries of a hash
// table are sorted, since the order of slots depends on the order in which keys arrived.
// Bytes that do not parse as fields are kept as they stand.
std::string canonicalFields(const char* bytes, size_t count, FloatForm floats);

// The canonical form of the record's whole binary form.
std::string canonicalRecord(const TnPack& record, FloatForm floats);

// The bytes a record was written to, as they stand.
std::string stringOf(const TnBytes& bytes);

// Reads the bytes into `first` in the binary form; when that succeeds, what `first` writes must
// read into `second` (an empty record of the same type) and write the same fields again.
void checkBinaryRoundTrip(TnPack& first, TnPack& second, const uint8_t* data, size_t size);

// The same through the text form. Floats are compared as the text form writes them.
void checkTextRoundTrip(TnPack& first, TnPack& second, const uint8_t* data, size_t size);

// For a list of records, which may read its elements while the text is parsed: reading the text
// into `streamed` must give what reading its tree, parsed first, gives `whole` (an empty record
// of the same type), the result included, whatever path the reading took.
void checkTextPathsAgree(TnPack& streamed, TnPack& whole, const uint8_t* data, size_t size);

// The input as a string of the library, bytes as they are.
TnString fuzzString(const uint8_t* data, size_t size);

// A folder of the run's own under /tmp, made at the first call and removed when the run ends, for
// targets whose reader takes files.
const std::string& fuzzFolder();
// Writes the bytes as the whole file.
void fuzzWriteFile(const std::string& path, const uint8_t* data, size_t size);
