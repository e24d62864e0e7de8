// The command codes: what a command record's action asks the supervisor to do, and the tag of the
// request that carries it. Job commands are 201 to 231, work commands 604 to 615, callback
// commands 802.
#pragma once

#include <cstdint>

inline constexpr int32_t TN_COMMAND_REMOVE_JOB = 201;
inline constexpr int32_t TN_COMMAND_KILL_JOB = 207;
// The job interrupt; the table of command names has no name for it.
inline constexpr int32_t TN_COMMAND_INTERRUPT_JOB = 208;
inline constexpr int32_t TN_COMMAND_PREEMPT_JOB = 209;
inline constexpr int32_t TN_COMMAND_BLOCK_JOB = 210;
inline constexpr int32_t TN_COMMAND_MODIFY_JOB = 211;
inline constexpr int32_t TN_COMMAND_UNBLOCK_JOB = 215;
inline constexpr int32_t TN_COMMAND_SUSPEND_JOB = 216;
inline constexpr int32_t TN_COMMAND_RESUME_JOB = 217;
inline constexpr int32_t TN_COMMAND_REQUEUE_JOB = 219;
inline constexpr int32_t TN_COMMAND_RETRY_JOB = 220;
inline constexpr int32_t TN_COMMAND_RESUBMIT_JOB = 221;
inline constexpr int32_t TN_COMMAND_BUMP_JOB = 223;
inline constexpr int32_t TN_COMMAND_MIGRATE_JOB = 224;
inline constexpr int32_t TN_COMMAND_SHOVE_JOB = 225;
inline constexpr int32_t TN_COMMAND_FAIL_JOB = 226;
inline constexpr int32_t TN_COMMAND_RETIRE_JOB = 227;
inline constexpr int32_t TN_COMMAND_RESET_JOB = 231;
// Bumps to the top and to the bottom of the queue: never sent as such, but as
// TN_COMMAND_BUMP_JOB with the direction in a bump command.
inline constexpr int32_t TN_COMMAND_BUMP_JOB_TOP = 290;
inline constexpr int32_t TN_COMMAND_BUMP_JOB_BOTTOM = 291;

inline constexpr int32_t TN_COMMAND_RETRY_WORK = 604;
inline constexpr int32_t TN_COMMAND_KILL_WORK = 605;
inline constexpr int32_t TN_COMMAND_INTERRUPT_WORK = 606;
inline constexpr int32_t TN_COMMAND_PREEMPT_WORK = 607;
inline constexpr int32_t TN_COMMAND_BLOCK_WORK = 608;
inline constexpr int32_t TN_COMMAND_MODIFY_WORK = 609;
inline constexpr int32_t TN_COMMAND_UNBLOCK_WORK = 610;
inline constexpr int32_t TN_COMMAND_SUSPEND_WORK = 611;
inline constexpr int32_t TN_COMMAND_RESUME_WORK = 612;
inline constexpr int32_t TN_COMMAND_REQUEUE_WORK = 613;
inline constexpr int32_t TN_COMMAND_COMPLETE_WORK = 614;
inline constexpr int32_t TN_COMMAND_RETIRE_WORK = 615;

inline constexpr int32_t TN_COMMAND_CALLBACK = 802;
