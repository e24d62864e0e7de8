// The account the process runs as, as the operating system's user database names it.
#pragma once

#include <functional>

// Calls `take` once with the account name of the effective user. False, without calling it,
// when the user database has no entry for that user or cannot be read. The name found for a user
// id is kept for the life of the process; a change of the effective user looks up the new one.
bool platformEffectiveUserName(const std::function<void(const char* name)>& take);
