/*
 * Loads and saves one record by format. Automatic loading tries the binary reader, then, for a
 * job, the first job of a text job list, then the text reader on the record itself, and returns
 * the first nonzero byte count.
 */
#include "api/TnPackFile.h"

#include "core/TnFileForms.h"
#include "model/job/TnJob.h"

namespace {

// A job from the text form of a job list: its first job, copied deeply.
int32_t loadFirstJobOfList(const TnString& file, TnJob& job) {
  TnJobList jobs;
  const int32_t read = fromTextFile(jobs, file);
  // A list with no jobs counts as a failure even when bytes were read.
  if (read == 0 || jobs.count() == 0) return 0;
  job = *jobs.at(0);
  return read;
}

int32_t loadEitherForm(const TnString& file, TnPack& record) {
  const int32_t binary = fromBinaryFile(record, file);
  if (binary != 0) return binary;
  if (auto* job = dynamic_cast<TnJob*>(&record)) {
    const int32_t fromList = loadFirstJobOfList(file, *job);
    if (fromList != 0) return fromList;
  }
  return fromTextFile(record, file);
}

}  // namespace

int32_t loadPackFile(const TnString& file, TnPack& record, int format) {
  switch (format) {
    case TN_PACK_FILE_AUTOMATIC:
      return loadEitherForm(file, record);
    case TN_PACK_FILE_TEXT:
      return fromTextFile(record, file);
    default:
      return fromBinaryFile(record, file);
  }
}

int32_t savePackFile(const TnString& file, const TnPack& record, int format) {
  return format == TN_PACK_FILE_TEXT ? toTextFile(record, file) : toBinaryFile(record, file);
}
