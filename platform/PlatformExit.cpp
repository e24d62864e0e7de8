#include "platform/PlatformExit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/PlatformLasting.h"

namespace {

// Never destroyed: another thread may end the process while it already exits.
std::function<void(int)>& exitHandler() {
  static PlatformLasting<std::function<void(int)>> handler;
  return handler.get();
}

}  // namespace

void platformExitProcess(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (exitHandler()) exitHandler()(status);
  std::exit(status);
}

void setPlatformExitHandlerForTest(std::function<void(int status)> handler) {
  exitHandler() = std::move(handler);
}
