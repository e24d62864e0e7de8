#include "platform/PlatformExit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

std::function<void(int)>& exitHandler() {
  static std::function<void(int)> handler;
  return handler;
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
