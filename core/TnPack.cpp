/*
 * Turns a record into whole documents through a fresh writer for each call, and reads binary
 * documents back through a reader. Each writing helper builds a writer, runs one of its writing
 * methods on the record and hands over the bytes. Binary reading checks the version word first,
 * then reads the fields within a memory allowance. The field helpers forward to whichever binary
 * reader is reading this record, and read nothing when none is.
 */
#include "core/TnPack.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/TnBinaryReader.h"

TnString& TnPack::typeName(TnString& name) const {
  name = kTypeName;
  return name;
}

// ---- Whole documents ----

namespace {

// What one writing call of a fresh writer makes of the record, handed over.
template <class Writer>
TnBytes writtenBy(const TnPack& record, void (Writer::*write)(const TnPack&)) {
  Writer out;
  (out.*write)(record);
  return out.take();
}

}  // namespace

TnBytes TnPack::toBinary() const { return writtenBy(*this, &TnBinaryWriter::writeDocument); }

TnBytes TnPack::packBinaryFields() const { return writtenBy(*this, &TnBinaryWriter::writeFields); }

TnBytes TnPack::toText() const { return writtenBy(*this, &TnTextWriter::writeDocument); }

TnBytes TnPack::packTextNested() const { return writtenBy(*this, &TnTextWriter::writeRecord); }

// Printed text is for people: secrets are masked.
void TnPack::printText() const {
  TnTextWriter out(true);
  out.writeDocument(*this);
  const TnBytes text = out.take();
  std::fwrite(text.data(), 1, static_cast<size_t>(text.length()), stdout);
  std::fputc('\n', stdout);
}

// ---- Binary reading ----

int TnPack::fromBinary(const void* bytes, int64_t size) {
  bool metSecret = false;
  // The default allowance follows the document size: a 100-byte document gets max(1 MiB, 1600
  // bytes), so 1 MiB.
  return fromBinary(bytes, size, readMemoryFor(size), metSecret);
}

int TnPack::fromBinary(const void* bytes, int64_t size, int64_t memoryAllowance, bool& metSecret) {
  metSecret = false;
  // Checking the size first keeps readNetLong within the four bytes it reads.
  if (bytes == nullptr || size < 4) return kReadTooShort;
  if (static_cast<int32_t>(readNetLong(bytes)) != kFormVersion) return kReadWrongVersion;
  if (size == 4) return kReadNothingAfterVersion;
  // The reader starts past the version word, on the first field header.
  TnBinaryReader in(static_cast<const unsigned char*>(bytes) + 4, size - 4, memoryAllowance);
  in.readFields(*this);
  metSecret = in.metSecret();
  // An allowance spent partway through turns the read into kReadOverMemoryBound.
  return in.spent() ? kReadOverMemoryBound : kReadOk;
}

void TnPack::unpackBinaryFields(const void* bytes, int64_t count) {
  // Unlike fromBinary, this expects no version word and reports no result.
  TnBinaryReader in(bytes, count, readMemoryFor(count));
  in.readFields(*this);
}

bool TnPack::takeObjectCode(int tag, int32_t& typeCode) {
  // A null reader means this record is not being read, so false comes back.
  TnBinaryReader* in = TnBinaryReader::readingOf(*this);
  return in != nullptr && in->takeObjectCode(tag, typeCode);
}

bool TnPack::peekObjectCode(int tag, int32_t& typeCode) const {
  const TnBinaryReader* in = TnBinaryReader::readingOf(*this);
  return in != nullptr && in->peekObjectCode(tag, typeCode);
}

bool TnPack::readObjectBody(TnPack& record) {
  TnBinaryReader* in = TnBinaryReader::readingOf(*this);
  return in != nullptr && in->readObjectBody(record);
}

void TnPack::readBinaryObject(int tag, TnPack& record) {
  if (TnBinaryReader* in = TnBinaryReader::readingOf(*this)) in->readObject(tag, record);
}

void TnPack::dropRest() {
  if (TnBinaryReader* in = TnBinaryReader::readingOf(*this)) in->dropRest();
}

bool TnPack::fieldConsumed() const {
  const TnBinaryReader* in = TnBinaryReader::readingOf(*this);
  return in != nullptr && in->consumed();
}
