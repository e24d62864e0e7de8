// Work items, subjobs and callbacks as the host's Hash arrays. Each converter keeps to its own
// key table: the keys a script uses ("subid", "maximum", "package", ...) are not the records'
// field names. A record read from a Hash array starts from its defaults; a key it does not know
// is ignored and a key given twice is applied twice, so the later pair wins. A shared Hash array
// is read once in a conversion, and each further reference takes a copy of its record.
#pragma once

#include <memory>

#include "maxscript/TnResultAllowance.h"
#include "maxscript/TnValueConversion.h"
#include "model/job/TnCallback.h"
#include "model/job/TnSubjob.h"
#include "model/job/TnWork.h"

// A callback from a Hash array tagged "Hash" ("pid", "id", "code", "triggers", "user",
// "language" by name, "count", "maximum", "ready" as an integer's text); keys and values go
// through the host's conversions whatever their kinds.
[[nodiscard]] std::unique_ptr<TnCallback> hashToCallback(const Value* value, TnValueWalk walk);

// A work item from a Hash array. Kinds are checked: a pair whose key is no String, or whose
// value is not of the key's kind, is skipped. "package" (a String) and "data" both set the data;
// "resultpackage" (any value) sets the result as a package.
[[nodiscard]] std::unique_ptr<TnWork> hashToWork(const Value* value, TnValueWalk walk);

// "Hash", then "name", "pid", "id", "subid", "status" (its name), "host", "data", "package" (the
// data shown as a package) and "resultpackage" (the result shown as one).
[[nodiscard]] Array* workToHash(const TnWork& work, TnResultAllowance& allowance);
// The same up to "host": what names the item and tells its state, without the data and packages
// that can make it large.
[[nodiscard]] Array* workIdentityToHash(const TnWork& work, TnResultAllowance& allowance);

// "Hash", then "id", "pid", "host", "status" (its name), "data" and "package".
[[nodiscard]] Array* subjobToHash(const TnSubjob& subjob, TnResultAllowance& allowance);
