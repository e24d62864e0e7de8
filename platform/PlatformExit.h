// Ending the process. Every place of the library that ends the process goes through
// platformExitProcess, so that a test can take the exit over and see it happen: the test's
// handler runs instead of the exit. A handler must not return (it throws the test's own
// exception); when it does return, the process ends as it would have without it.
#pragma once

#include <functional>

// Ends the process with the status, after flushing standard output and standard error, unless
// a test handler takes the exit over.
[[noreturn]] void platformExitProcess(int status);
// From now on platformExitProcess calls `handler` with the status first; an empty function
// brings the plain exit back. For tests.
void setPlatformExitHandlerForTest(std::function<void(int status)> handler);
