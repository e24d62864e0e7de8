// The checks of replies that carry a result record (model/farm/TnResult.h) from peers of version
// 530 on, and a bare list from older peers: the command result of job, work and callback
// commands, and the host result of host requests. Like the other reply checks they confirm the
// content's kind before anything moves and print their lines straight to standard output.
#pragma once

#include "config/TnHostName.h"
#include "core/TnMessage.h"
#include "model/farm/TnResult.h"

// The command result, whatever the tag. From a peer of version 530 on: no content prints
// "ERROR: data returned blank", a content that is no result record prints "ERROR: report object
// returned invalid. - " and the type, else `out` takes over the reply's result (its lists are
// replaced). From an older peer: a job id list (content type 18) goes to the end of `out`'s job
// id list, and with `workIds` a work id list (60) to the end of its work id list; no content of
// that type prints "ERROR: data returned blank"; any other content is left alone and passes.
[[nodiscard]] bool takeCommandResult(TnMessage& reply, TnResult& out, bool workIds);

// The host result: from a peer of version 530 on, every host name of the result record's host
// name list moves to `out` (no content fails silently; another kind prints "ERROR: result object
// returned invalid. - " and the type); from an older peer the content is a host name list whose
// every element moves (no content fails silently; another kind prints "ERROR: list object
// returned invalid. - " and the type).
[[nodiscard]] bool takeHostResult(TnMessage& reply, TnHostNameList& out);
// The result-record half of the host result, whatever the peer's version.
[[nodiscard]] bool takeHostResultRecord(TnMessage& reply, TnHostNameList& out);
