// The reply checks of job and work commands and of host requests, whose replies depend on the
// peer's version: from version 530 on a result record, before it a bare list. Lines go straight
// to standard output, as the other checks' lines do (TnReplyChecks.h).
#pragma once

#include "config/TnHostName.h"
#include "core/TnMessage.h"
#include "model/farm/TnResult.h"

// The command-result check. A newer peer's result record moves into `out` (TnResult::takeFrom);
// no content prints "ERROR: data returned blank", a content that is no result "ERROR: report
// object returned invalid. - " and the type. An older peer's job id list (and, when
// `workIdsToo`, its work id list) moves into `out`'s list of that kind; another content moves
// nothing and still counts as success.
[[nodiscard]] bool takeCommandResult(TnMessage& reply, TnResult& out, bool workIdsToo);
// The host-result check: the host names of a newer peer's result record, or of an older peer's
// list, move into `out`. No content fails silently; a content of another kind prints "ERROR:
// result object returned invalid. - " (a newer peer) or "ERROR: list object returned invalid. - "
// (an older one) and the type.
[[nodiscard]] bool takeHostResult(TnMessage& reply, TnHostNameList& out);
// The newer peer's half of the host-result check, whatever the peer's version: the host names of
// a result record.
[[nodiscard]] bool takeHostResultRecord(TnMessage& reply, TnHostNameList& out);
