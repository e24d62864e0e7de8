/*
 * Maps bit masks to and from comma-separated names through fixed tables of bit and name rows.
 * formatFlags walks one table in row order and joins the names of the set bits. parseFlags takes
 * an integer text whole, or else splits the text into items and ORs in the bit that bitOfName
 * finds for each. Each public pair uses the same table in both directions, except job flags. Their
 * formatter uses a view without the last, alias row, so an old spelling is read but never written.
 */
#include "config/TnFlags.h"

#include <cstring>
#include <span>

#include "core/TnStringList.h"
#include "core/TnTokenizer.h"

namespace {

// One row of a vocabulary: a single-bit mask and the name that stands for it. Rows with different
// names may share a bit.
struct FlagName {
  int32_t bit;
  const char* name;
};

using Vocabulary = std::span<const FlagName>;

// Each table lists its names in the order the formatter writes them.
constexpr FlagName kLogCategories[] = {
    {TN_LOG_CATEGORY_STARTUP, "startup"}, {TN_LOG_CATEGORY_WORK, "work"},
    {TN_LOG_CATEGORY_SUBJOB, "subjob"},   {TN_LOG_CATEGORY_JOB, "job"},
    {TN_LOG_CATEGORY_HOST, "host"},       {TN_LOG_CATEGORY_LOG, "log"},
    {TN_LOG_CATEGORY_ADMIN, "admin"},     {TN_LOG_CATEGORY_COMMAND, "command"},
    {TN_LOG_CATEGORY_QUERY, "query"},     {TN_LOG_CATEGORY_SYNC, "sync"},
    {TN_LOG_CATEGORY_QUEUE, "queue"},     {TN_LOG_CATEGORY_CALLBACK, "callback"},
    {TN_LOG_CATEGORY_DEBUG, "debug"},     {TN_LOG_CATEGORY_ERROR, "error"},
    {TN_LOG_CATEGORY_WARNING, "warning"}, {TN_LOG_CATEGORY_SECURITY, "security"},
    {TN_LOG_CATEGORY_AUTH, "auth"},       {TN_LOG_CATEGORY_PREEMPT, "preempt"},
    {TN_LOG_CATEGORY_MEMORY, "memory"},   {TN_LOG_CATEGORY_WEB, "web"},
    {TN_LOG_CATEGORY_INFO, "info"},       {TN_LOG_CATEGORY_FILE, "file"},
};

constexpr FlagName kSupervisorStateFlags[] = {
    {TN_SUPERVISOR_STATE_REJECT_SUBMIT, "reject_submit"},
    {TN_SUPERVISOR_STATE_STOP_ACTIVITY, "stop_activity"},
    {TN_SUPERVISOR_STATE_ENFORCE_PASSWORD, "enforce_password"},
};

// The rows list dynamic (0x2) before dedicated (0x1), so mask 0x3 formats as "dynamic,dedicated".
constexpr FlagName kWorkerFlags[] = {
    {TN_WORKER_FLAG_DYNAMIC, "dynamic"},
    {TN_WORKER_FLAG_DEDICATED, "dedicated"},
    {TN_WORKER_FLAG_AUTO_MOUNT, "auto_mount"},
    {TN_WORKER_FLAG_REMOVE_LOGS, "remove_logs"},
    {TN_WORKER_FLAG_LOAD_PROFILE, "load_profile"},
    {TN_WORKER_FLAG_ROTATE_LOGS, "rotate_logs"},
    {TN_WORKER_FLAG_SSL, "ssl"},
    {TN_WORKER_FLAG_ENABLE_WINBIND, "enable_winbind"},
    {TN_WORKER_FLAG_DISABLE_QUICKBOOT, "disable_quickboot"},
};

// Row order differs from bit order: running_monitor (0x800) is written right after
// heartbeat_monitor and before clone_logs (0x8).
constexpr FlagName kSupervisorFlags[] = {
    {TN_SUPERVISOR_FLAG_ENFORCE_PASSWORD, "enforce_password"},
    {TN_SUPERVISOR_FLAG_HOST_RECONTACT, "host_recontact"},
    {TN_SUPERVISOR_FLAG_HEARTBEAT_MONITOR, "heartbeat_monitor"},
    {TN_SUPERVISOR_FLAG_RUNNING_MONITOR, "running_monitor"},
    {TN_SUPERVISOR_FLAG_CLONE_LOGS, "clone_logs"},
    {TN_SUPERVISOR_FLAG_REMOVE_LOGS, "remove_logs"},
    {TN_SUPERVISOR_FLAG_MASTER, "master"},
    {TN_SUPERVISOR_FLAG_SSL, "ssl"},
    {TN_SUPERVISOR_FLAG_MULTICAST, "multicast"},
    {TN_SUPERVISOR_FLAG_SCHEDULE, "schedule"},
    {TN_SUPERVISOR_FLAG_STUB_OPTIMIZE, "stub_optimize"},
    {TN_SUPERVISOR_FLAG_ROTATE_LOGS, "rotate_logs"},
    {TN_SUPERVISOR_FLAG_RETRY_BUSY, "retry_busy"},
    {TN_SUPERVISOR_FLAG_IGNORE_DUPLICATE_PEER, "ignore_duplicate_peer"},
    {TN_SUPERVISOR_FLAG_ENABLE_MAX_CONNECTIONS, "enable_max_connections"},
    {TN_SUPERVISOR_FLAG_ENABLE_PREDICTION, "enable_prediction"},
    {TN_SUPERVISOR_FLAG_DISABLE_SUBMIT_CHECK, "disable_submit_check"},
    {TN_SUPERVISOR_FLAG_ARCHIVE_JOBS, "archive_jobs"},
};

constexpr FlagName kCallbackLanguages[] = {
    {TN_LANGUAGE_FLAG_TARN, "tarn"},     {TN_LANGUAGE_FLAG_PERL, "perl"},
    {TN_LANGUAGE_FLAG_PYTHON, "python"}, {TN_LANGUAGE_FLAG_POST, "post"},
    {TN_LANGUAGE_FLAG_MAIL, "mail"},     {TN_LANGUAGE_FLAG_DEPENDENCY, "dependency"},
};

constexpr FlagName kNotifyCategories[] = {
    {TN_NOTIFY_FLAG_JOB, "job"},   {TN_NOTIFY_FLAG_SUBJOB, "subjob"},
    {TN_NOTIFY_FLAG_WORK, "work"}, {TN_NOTIFY_FLAG_CALLBACK, "callback"},
    {TN_NOTIFY_FLAG_USER, "user"}, {TN_NOTIFY_FLAG_ADMIN, "admin"},
    {TN_NOTIFY_FLAG_MAIL, "mail"},
};

// The bits are given as literals rather than named constants, and only these three exist in this
// vocabulary.
constexpr FlagName kJobSubjobWork[] = {{0x1, "job"}, {0x2, "subjob"}, {0x4, "work"}};

// Only 0x40 and 0x80 have names, so a client mask of 0x1 formats as "0".
constexpr FlagName kClientFlags[] = {
    {TN_CLIENT_FLAG_SSL, "ssl"},
    {TN_CLIENT_FLAG_RESTRICT_DOMAIN, "restrict_domain"},
};

// Literal bits, as in kJobSubjobWork; mask 0x3 formats as "lazy,log_times".
constexpr FlagName kLazyLogTimes[] = {{0x1, "lazy"}, {0x2, "log_times"}};

// Formatting follows this row order, not bit order: 0x60 is written "thrifty,expand" even though
// expand is 0x20.
constexpr FlagName kJobFlags[] = {
    {TN_JOB_FLAG_UNINTERRUPTIBLE, "uninterruptible"},
    {TN_JOB_FLAG_MEMORY_HARD_LIMIT, "memory_hard_limit"},
    {TN_JOB_FLAG_GRID, "grid"},
    {TN_JOB_FLAG_THRIFTY, "thrifty"},
    {TN_JOB_FLAG_EXPAND, "expand"},
    {TN_JOB_FLAG_AUTO_MOUNT, "auto_mount"},
    {TN_JOB_FLAG_EXPORT_ENVIRONMENT, "export_environment"},
    {TN_JOB_FLAG_HOST_LIST, "host_list"},
    {TN_JOB_FLAG_ELITE, "elite"},
    {TN_JOB_FLAG_MAIL, "mail"},
    {TN_JOB_FLAG_DISABLE_WINDOWS_JOB_OBJECT, "disable_windows_job_object"},
    {TN_JOB_FLAG_DISABLE_CPU_LIMIT, "disable_cpu_limit"},
    {TN_JOB_FLAG_DISABLE_AUTO_COMPLETE, "disable_auto_complete"},
    // Read for old job files and configurations; never written.
    {TN_JOB_FLAG_UNINTERRUPTIBLE, "uninterruptable"},
};

// The alias is the last row, so formatting stops before it.
constexpr Vocabulary kWrittenJobFlags = Vocabulary(kJobFlags).first(std::size(kJobFlags) - 1);

// reset (0x100000) sits after retry (0x4000), so a mask holding both formats as "retry,reset".
constexpr FlagName kPermissions[] = {
    {TN_PERMISSION_SUBMIT_JOB, "submit_job"},
    {TN_PERMISSION_SUBMIT_CALLBACK, "submit_callback"},
    {TN_PERMISSION_SUBMIT_GLOBAL_CALLBACK, "submit_global_callback"},
    {TN_PERMISSION_BUMP, "bump"},
    {TN_PERMISSION_KILL, "kill"},
    {TN_PERMISSION_REMOVE, "remove"},
    {TN_PERMISSION_MODIFY, "modify"},
    {TN_PERMISSION_PREEMPT, "preempt"},
    {TN_PERMISSION_BLOCK, "block"},
    {TN_PERMISSION_INTERRUPT, "interrupt"},
    {TN_PERMISSION_COMPLETE, "complete"},
    {TN_PERMISSION_UNBLOCK, "unblock"},
    {TN_PERMISSION_SUSPEND, "suspend"},
    {TN_PERMISSION_RESUME, "resume"},
    {TN_PERMISSION_RETRY, "retry"},
    {TN_PERMISSION_RESET, "reset"},
    {TN_PERMISSION_REQUEUE, "requeue"},
    {TN_PERMISSION_MIGRATE, "migrate"},
    {TN_PERMISSION_SHOVE, "shove"},
    {TN_PERMISSION_FAIL, "fail"},
    {TN_PERMISSION_RETIRE, "retire"},
    {TN_PERMISSION_LOCK_HOST, "lock_host"},
    {TN_PERMISSION_SUDO_ADMIN, "sudo_admin"},
    {TN_PERMISSION_IMPERSONATE, "impersonate"},
    {TN_PERMISSION_ADMIN, "admin"},
};

// Tests each row against the mask on its own, so bits with no row are lost: job flags 0x81 format
// as "uninterruptible", and 0x80 alone as "0".
TnString formatFlags(int32_t mask, Vocabulary vocabulary) {
  TnStringList names;
  for (const FlagName& row : vocabulary) {
    if ((mask & row.bit) != 0) names.append(new TnString(row.name));
  }
  // Covers mask 0 and any mask whose set bits all lack a row.
  if (names.count() == 0) return TnString("0");
  return names.joinStrings(",");
}

// Byte for byte over the item's whole length, so an item with a NUL inside matches nothing.
bool isNamed(const TnString& item, const char* name) {
  // Lengths are compared first, so a name that is only a prefix of the item, or the reverse, never
  // matches.
  const std::size_t length = std::strlen(name);
  return static_cast<std::size_t>(item.length()) == length &&
         std::memcmp(item.cStr(), name, length) == 0;
}

// Returns the bit of the first row whose name equals the item, or 0 when no row does, so an
// unknown name leaves the caller's mask unchanged.
int32_t bitOfName(const TnString& item, Vocabulary vocabulary) {
  for (const FlagName& row : vocabulary) {
    if (isNamed(item, row.name)) return row.bit;
  }
  return 0;
}

// The bits are or-ed: adding them would turn a repeated name into a different flag.
int32_t parseFlags(const TnString& text, Vocabulary vocabulary) {
  // An integer text is returned as the mask itself, unnamed bits included: "128" gives job flags
  // 0x80, which no name can set.
  if (text.isInteger()) return text.toInt();
  TnStringList items;
  splitCommaList(text, items);
  int32_t mask = 0;
  // With worker flags, "ssl,dynamic,ssl" gives 0x20 | 0x2 | 0x20 = 0x22.
  for (int i = 0; i < items.count(); ++i) mask |= bitOfName(*items.at(i), vocabulary);
  return mask;
}

}  // namespace

// Some names appear in several vocabularies with different bits, so the wrapper a caller picks
// decides the bit: ssl is 0x20 for workers but 0x40 for supervisors and clients.
TnString formatLogCategories(int32_t mask) { return formatFlags(mask, kLogCategories); }
int32_t parseLogCategories(const TnString& text) { return parseFlags(text, kLogCategories); }

TnString formatSupervisorStateFlags(int32_t mask) {
  return formatFlags(mask, kSupervisorStateFlags);
}
int32_t parseSupervisorStateFlags(const TnString& text) {
  return parseFlags(text, kSupervisorStateFlags);
}

TnString formatWorkerFlags(int32_t mask) { return formatFlags(mask, kWorkerFlags); }
int32_t parseWorkerFlags(const TnString& text) { return parseFlags(text, kWorkerFlags); }

TnString formatSupervisorFlags(int32_t mask) { return formatFlags(mask, kSupervisorFlags); }
int32_t parseSupervisorFlags(const TnString& text) { return parseFlags(text, kSupervisorFlags); }

TnString formatCallbackLanguages(int32_t mask) { return formatFlags(mask, kCallbackLanguages); }
int32_t parseCallbackLanguages(const TnString& text) {
  return parseFlags(text, kCallbackLanguages);
}

TnString formatNotifyCategories(int32_t mask) { return formatFlags(mask, kNotifyCategories); }
int32_t parseNotifyCategories(const TnString& text) { return parseFlags(text, kNotifyCategories); }

TnString formatJobSubjobWorkMask(int32_t mask) { return formatFlags(mask, kJobSubjobWork); }
int32_t parseJobSubjobWorkMask(const TnString& text) { return parseFlags(text, kJobSubjobWork); }

TnString formatClientFlags(int32_t mask) { return formatFlags(mask, kClientFlags); }
int32_t parseClientFlags(const TnString& text) { return parseFlags(text, kClientFlags); }

TnString formatLazyLogTimesMask(int32_t mask) { return formatFlags(mask, kLazyLogTimes); }
int32_t parseLazyLogTimesMask(const TnString& text) { return parseFlags(text, kLazyLogTimes); }

// "uninterruptable" parses to 0x1, which formats back as "uninterruptible".
TnString formatJobFlags(int32_t mask) { return formatFlags(mask, kWrittenJobFlags); }
int32_t parseJobFlags(const TnString& text) { return parseFlags(text, kJobFlags); }

bool isValidJobFlags(const TnString& text) {
  // This is tested before splitting, so an integer text is valid whatever bits it sets.
  if (text.isInteger()) return true;
  TnStringList items;
  splitCommaList(text, items);
  for (int i = 0; i < items.count(); ++i) {
    // Each item goes through parseJobFlags alone, so an integer item inside a list, such as "5" in
    // "grid,5", passes as its own nonzero mask.
    if (parseJobFlags(*items.at(i)) == 0) return false;
  }
  return true;
}

TnString formatPermissions(int32_t mask) { return formatFlags(mask, kPermissions); }
int32_t parsePermissions(const TnString& text) { return parseFlags(text, kPermissions); }
