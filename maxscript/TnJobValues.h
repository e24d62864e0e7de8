// Jobs, modify commands and job ids as the host's values. A job crosses as a Hash array whose
// keys are the script's names for the job's fields ("localorder", "timesubmit", "package", ...),
// written in one fixed order; its agenda and subjobs cross as tagged arrays of Hash arrays.
// Reading takes keys and values through the host's conversions without checking their kinds,
// except for the list keys, whose value must be a tagged array.
#pragma once

#include <memory>

#include "maxscript/TnResultAllowance.h"
#include "maxscript/TnValueConversion.h"
#include "model/job/TnCommand.h"
#include "model/job/TnJob.h"
#include "model/job/TnJobId.h"

// A job from a Hash array, starting from a default job. A first element that is a String other
// than "Hash" leaves the default; any other first element is passed over. "agenda", "children"
// and "callbacks" take the Arrays of their tagged array, in order. What the job holds once the
// walk's conversion has refused is of no use.
[[nodiscard]] std::unique_ptr<TnJob> hashToJob(const Value* value, TnValueWalk walk);
// The jobs that hashToJob would make of the values in the conversion: each job and its children
// at every depth, counted without making any, a shared array once (a count too large for 64 bits
// is held at the largest). An array that holds itself, or nests too deep, refuses the conversion.
[[nodiscard]] int64_t jobCount(const Value* const* values, int count,
                               TnValueConversion& conversion);

// The job as a Hash array; "agenda" and "subjobs" only when the job has some, "children" and
// "callbacks" never. Times are local date texts.
[[nodiscard]] Array* jobToHash(const TnJob& job, TnResultAllowance& allowance);

// The modify command that a Hash array of new job values asks for: one field name per known pair,
// in the order of the pairs, and a job carrying their values. An empty command for an array that
// is empty or not tagged "Hash"; none for a tagged array too short to hold a pair, or one whose
// keys are all unknown.
[[nodiscard]] std::unique_ptr<TnModifyCommand> hashToModifyCommand(const Value* value,
                                                                   TnValueWalk walk);

// The least that names a job the farm holds, #("Hash", "id", N), made whatever an allowance holds.
[[nodiscard]] Array* jobIdToHash(const TnJob& job);

// A plain array (no tag) of Strings: each job id, with "." and the subjob id when it is 0 or more.
// The ids of the jobs a request changed are always given whole, whatever an allowance holds: they
// are the least a script needs to name them, and the reply that brought them was read within the
// bytes that carried it.
[[nodiscard]] Array* jobIdListToArray(const TnJobIdList& ids);
