// The flag vocabularies: bit masks that people write as comma-separated names. Each vocabulary
// has a formatter (mask to names, in the vocabulary's own order, "0" when no named bit is set)
// and a parser (names, or one plain integer taken whole, back to a mask). Names match byte for
// byte; unknown names add nothing, and a name given twice sets its bit once.
#pragma once

#include <cstdint>

#include "core/TnString.h"

// Log categories.
inline constexpr int32_t TN_LOG_CATEGORY_STARTUP = 0x1;
inline constexpr int32_t TN_LOG_CATEGORY_WORK = 0x2;
inline constexpr int32_t TN_LOG_CATEGORY_SUBJOB = 0x4;
inline constexpr int32_t TN_LOG_CATEGORY_JOB = 0x8;
inline constexpr int32_t TN_LOG_CATEGORY_HOST = 0x10;
inline constexpr int32_t TN_LOG_CATEGORY_LOG = 0x20;
inline constexpr int32_t TN_LOG_CATEGORY_ADMIN = 0x40;
inline constexpr int32_t TN_LOG_CATEGORY_COMMAND = 0x80;
inline constexpr int32_t TN_LOG_CATEGORY_QUERY = 0x100;
inline constexpr int32_t TN_LOG_CATEGORY_SYNC = 0x200;
inline constexpr int32_t TN_LOG_CATEGORY_QUEUE = 0x400;
inline constexpr int32_t TN_LOG_CATEGORY_CALLBACK = 0x800;
inline constexpr int32_t TN_LOG_CATEGORY_DEBUG = 0x1000;
inline constexpr int32_t TN_LOG_CATEGORY_ERROR = 0x2000;
inline constexpr int32_t TN_LOG_CATEGORY_WARNING = 0x4000;
inline constexpr int32_t TN_LOG_CATEGORY_SECURITY = 0x8000;
inline constexpr int32_t TN_LOG_CATEGORY_AUTH = 0x10000;
inline constexpr int32_t TN_LOG_CATEGORY_PREEMPT = 0x20000;
inline constexpr int32_t TN_LOG_CATEGORY_MEMORY = 0x40000;
inline constexpr int32_t TN_LOG_CATEGORY_WEB = 0x80000;
inline constexpr int32_t TN_LOG_CATEGORY_INFO = 0x100000;
inline constexpr int32_t TN_LOG_CATEGORY_FILE = 0x400000;

// State flags an administrator sets on a supervisor.
inline constexpr int32_t TN_SUPERVISOR_STATE_REJECT_SUBMIT = 0x1;
inline constexpr int32_t TN_SUPERVISOR_STATE_STOP_ACTIVITY = 0x2;
inline constexpr int32_t TN_SUPERVISOR_STATE_ENFORCE_PASSWORD = 0x4;

// Worker host flags.
inline constexpr int32_t TN_WORKER_FLAG_DEDICATED = 0x1;
inline constexpr int32_t TN_WORKER_FLAG_DYNAMIC = 0x2;
inline constexpr int32_t TN_WORKER_FLAG_AUTO_MOUNT = 0x4;
inline constexpr int32_t TN_WORKER_FLAG_REMOVE_LOGS = 0x8;
inline constexpr int32_t TN_WORKER_FLAG_LOAD_PROFILE = 0x10;
inline constexpr int32_t TN_WORKER_FLAG_SSL = 0x20;
inline constexpr int32_t TN_WORKER_FLAG_ROTATE_LOGS = 0x40;
inline constexpr int32_t TN_WORKER_FLAG_ENABLE_WINBIND = 0x80;
inline constexpr int32_t TN_WORKER_FLAG_DISABLE_QUICKBOOT = 0x100;

// Supervisor configuration flags.
inline constexpr int32_t TN_SUPERVISOR_FLAG_ENFORCE_PASSWORD = 0x1;
inline constexpr int32_t TN_SUPERVISOR_FLAG_HOST_RECONTACT = 0x2;
inline constexpr int32_t TN_SUPERVISOR_FLAG_HEARTBEAT_MONITOR = 0x4;
inline constexpr int32_t TN_SUPERVISOR_FLAG_CLONE_LOGS = 0x8;
inline constexpr int32_t TN_SUPERVISOR_FLAG_REMOVE_LOGS = 0x10;
inline constexpr int32_t TN_SUPERVISOR_FLAG_MASTER = 0x20;
inline constexpr int32_t TN_SUPERVISOR_FLAG_SSL = 0x40;
inline constexpr int32_t TN_SUPERVISOR_FLAG_MULTICAST = 0x80;
inline constexpr int32_t TN_SUPERVISOR_FLAG_SCHEDULE = 0x100;
inline constexpr int32_t TN_SUPERVISOR_FLAG_ROTATE_LOGS = 0x200;
inline constexpr int32_t TN_SUPERVISOR_FLAG_STUB_OPTIMIZE = 0x400;
inline constexpr int32_t TN_SUPERVISOR_FLAG_RUNNING_MONITOR = 0x800;
inline constexpr int32_t TN_SUPERVISOR_FLAG_RETRY_BUSY = 0x1000;
inline constexpr int32_t TN_SUPERVISOR_FLAG_IGNORE_DUPLICATE_PEER = 0x2000;
inline constexpr int32_t TN_SUPERVISOR_FLAG_ENABLE_MAX_CONNECTIONS = 0x4000;
inline constexpr int32_t TN_SUPERVISOR_FLAG_ENABLE_PREDICTION = 0x8000;
inline constexpr int32_t TN_SUPERVISOR_FLAG_DISABLE_SUBMIT_CHECK = 0x10000;
inline constexpr int32_t TN_SUPERVISOR_FLAG_ARCHIVE_JOBS = 0x20000;

// A set of callback languages (not the single language number of a callback record).
inline constexpr int32_t TN_LANGUAGE_FLAG_TARN = 0x1;
inline constexpr int32_t TN_LANGUAGE_FLAG_PERL = 0x2;
inline constexpr int32_t TN_LANGUAGE_FLAG_PYTHON = 0x4;
inline constexpr int32_t TN_LANGUAGE_FLAG_POST = 0x8;
inline constexpr int32_t TN_LANGUAGE_FLAG_MAIL = 0x10;
inline constexpr int32_t TN_LANGUAGE_FLAG_DEPENDENCY = 0x20;

// Notification categories.
inline constexpr int32_t TN_NOTIFY_FLAG_JOB = 0x1;
inline constexpr int32_t TN_NOTIFY_FLAG_SUBJOB = 0x2;
inline constexpr int32_t TN_NOTIFY_FLAG_WORK = 0x4;
inline constexpr int32_t TN_NOTIFY_FLAG_CALLBACK = 0x8;
inline constexpr int32_t TN_NOTIFY_FLAG_USER = 0x10;
inline constexpr int32_t TN_NOTIFY_FLAG_ADMIN = 0x20;
inline constexpr int32_t TN_NOTIFY_FLAG_MAIL = 0x40;

// Client flags (client_flags).
inline constexpr int32_t TN_CLIENT_FLAG_SSL = 0x40;
inline constexpr int32_t TN_CLIENT_FLAG_RESTRICT_DOMAIN = 0x80;

// Job flags; 0x80 has no name.
inline constexpr int32_t TN_JOB_FLAG_UNINTERRUPTIBLE = 0x1;
inline constexpr int32_t TN_JOB_FLAG_MEMORY_HARD_LIMIT = 0x2;
inline constexpr int32_t TN_JOB_FLAG_GRID = 0x4;
inline constexpr int32_t TN_JOB_FLAG_AUTO_MOUNT = 0x8;
inline constexpr int32_t TN_JOB_FLAG_EXPORT_ENVIRONMENT = 0x10;
inline constexpr int32_t TN_JOB_FLAG_EXPAND = 0x20;
inline constexpr int32_t TN_JOB_FLAG_THRIFTY = 0x40;
inline constexpr int32_t TN_JOB_FLAG_HOST_LIST = 0x100;
inline constexpr int32_t TN_JOB_FLAG_ELITE = 0x200;
inline constexpr int32_t TN_JOB_FLAG_MAIL = 0x400;
inline constexpr int32_t TN_JOB_FLAG_DISABLE_WINDOWS_JOB_OBJECT = 0x800;
inline constexpr int32_t TN_JOB_FLAG_DISABLE_CPU_LIMIT = 0x1000;
inline constexpr int32_t TN_JOB_FLAG_DISABLE_AUTO_COMPLETE = 0x2000;

// User permissions; 0x200000 to 0x4000000 have no names.
inline constexpr int32_t TN_PERMISSION_SUBMIT_JOB = 0x1;
inline constexpr int32_t TN_PERMISSION_SUBMIT_CALLBACK = 0x2;
inline constexpr int32_t TN_PERMISSION_SUBMIT_GLOBAL_CALLBACK = 0x4;
inline constexpr int32_t TN_PERMISSION_BUMP = 0x8;
inline constexpr int32_t TN_PERMISSION_KILL = 0x10;
inline constexpr int32_t TN_PERMISSION_REMOVE = 0x20;
inline constexpr int32_t TN_PERMISSION_MODIFY = 0x40;
inline constexpr int32_t TN_PERMISSION_PREEMPT = 0x80;
inline constexpr int32_t TN_PERMISSION_BLOCK = 0x100;
inline constexpr int32_t TN_PERMISSION_INTERRUPT = 0x200;
inline constexpr int32_t TN_PERMISSION_COMPLETE = 0x400;
inline constexpr int32_t TN_PERMISSION_UNBLOCK = 0x800;
inline constexpr int32_t TN_PERMISSION_SUSPEND = 0x1000;
inline constexpr int32_t TN_PERMISSION_RESUME = 0x2000;
inline constexpr int32_t TN_PERMISSION_RETRY = 0x4000;
inline constexpr int32_t TN_PERMISSION_REQUEUE = 0x8000;
inline constexpr int32_t TN_PERMISSION_MIGRATE = 0x10000;
inline constexpr int32_t TN_PERMISSION_SHOVE = 0x20000;
inline constexpr int32_t TN_PERMISSION_FAIL = 0x40000;
inline constexpr int32_t TN_PERMISSION_RETIRE = 0x80000;
inline constexpr int32_t TN_PERMISSION_RESET = 0x100000;
inline constexpr int32_t TN_PERMISSION_LOCK_HOST = 0x8000000;
inline constexpr int32_t TN_PERMISSION_SUDO_ADMIN = 0x10000000;
inline constexpr int32_t TN_PERMISSION_IMPERSONATE = 0x20000000;
inline constexpr int32_t TN_PERMISSION_ADMIN = 0x40000000;

TnString formatLogCategories(int32_t mask);
int32_t parseLogCategories(const TnString& text);

TnString formatSupervisorStateFlags(int32_t mask);
int32_t parseSupervisorStateFlags(const TnString& text);

TnString formatWorkerFlags(int32_t mask);
int32_t parseWorkerFlags(const TnString& text);

TnString formatSupervisorFlags(int32_t mask);
int32_t parseSupervisorFlags(const TnString& text);

TnString formatCallbackLanguages(int32_t mask);
int32_t parseCallbackLanguages(const TnString& text);

TnString formatNotifyCategories(int32_t mask);
int32_t parseNotifyCategories(const TnString& text);

// "job" 0x1, "subjob" 0x2, "work" 0x4.
TnString formatJobSubjobWorkMask(int32_t mask);
int32_t parseJobSubjobWorkMask(const TnString& text);

TnString formatClientFlags(int32_t mask);
int32_t parseClientFlags(const TnString& text);

// "lazy" 0x1, "log_times" 0x2.
TnString formatLazyLogTimesMask(int32_t mask);
int32_t parseLazyLogTimesMask(const TnString& text);

// The parser also takes the old spelling "uninterruptable"; the formatter never writes it.
TnString formatJobFlags(int32_t mask);
int32_t parseJobFlags(const TnString& text);
// True for an integer text, and for a list whose every item, parsed alone, is not 0: so an
// empty text is valid, while an unknown name, an empty item or the item "0" is not.
bool isValidJobFlags(const TnString& text);

TnString formatPermissions(int32_t mask);
int32_t parsePermissions(const TnString& text);
