// A function that only the test build of the plug-in carries: "tnprobe" runs, inside the
// plug-in, the library's paths that keep state per thread or per process (frame compression and
// decompression, both forms of a record, the value converters), so that a test can check that
// the plug-in still unloads completely once they have run. It answers 1 when every step gave
// back what it was given, else 0.
#include <cstring>
#include <memory>
#include <new>

#include "maxscript/TnJobValues.h"
#include "model/job/TnJob.h"
#include "net/TnCompression.h"
#include "platform/scripthost/ScriptCollector.h"
#include "platform/scripthost/ScriptFunction.h"

namespace {

bool compressionRoundTrip(const TnBytes& body) {
  const TnByteBlock packed = compressBuffer(body.data(), body.length());
  if (!packed.isPresent()) return false;
  const TnByteBlock unpacked = uncompressBuffer(packed.data(), packed.size(), body.length());
  return unpacked.isPresent() && unpacked.size() == body.length() &&
         std::memcmp(unpacked.data(), body.data(), static_cast<size_t>(body.length())) == 0;
}

Value* probe(Value**, int) {
  TnJob job;
  job.setName(TnString("probe"));
  job.setData(TnString("(=(frame=12))"));
  const TnBytes binary = job.toBinary();
  const TnBytes text = job.toText();
  TnJob readBack;
  const bool formsHold = readBack.fromBinary(binary.data(), binary.length()) == 0 &&
                         readBack.name() == job.name() && compressionRoundTrip(binary) &&
                         compressionRoundTrip(text);
  TnResultAllowance allowance;
  const Value* hash = jobToHash(job, allowance);
  TnValueConversion conversion(hash);
  const std::unique_ptr<TnJob> converted(hashToJob(hash, conversion.walk()));
  const bool convertersHold = converted->data() == job.data();
  return new (stack_alloc(sizeof(Integer))) Integer(formsHold && convertersHold ? 1 : 0);
}

Primitive probePrimitive("tnprobe", probe);

}  // namespace
