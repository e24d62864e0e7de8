// Where the sender's domain comes from: the domain of the logon session the process runs in,
// and the computer's own name, which a session of a local account names as its domain. This
// system has no logon domains, so the first query answers nothing unless a test feeds a domain
// in; the computer's name is the host name.
#pragma once

#include <functional>
#include <optional>
#include <string>

// Calls `take` once with the logon session's domain. False, without calling it, when the
// session has none.
bool platformLogonDomain(const std::function<void(const char* domain)>& take);
// Calls `take` once with the computer's name (at most 255 characters). False, without calling
// it, when the system cannot tell it.
bool platformComputerName(const std::function<void(const char* name)>& take);

// Replaces both answers until the next call: a value is what the query gives, none means that
// it has no answer. Two nones bring the system's own answers back. For tests.
void setPlatformIdentityForTest(std::optional<std::string> logonDomain,
                                std::optional<std::string> computerName);
