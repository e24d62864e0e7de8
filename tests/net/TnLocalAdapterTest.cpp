#include "net/TnLocalAdapter.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Six upper-case hexadecimal pairs joined by ":".
bool isMacText(const TnString& text) {
  if (text.length() != 17) return false;
  for (int i = 0; i < 17; ++i) {
    const char c = text.charAt(i);
    const bool ok = i % 3 == 2 ? c == ':' : ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    if (!ok) return false;
  }
  return true;
}

TEST(TnLocalAdapter, TheAdapterOfThisHostIsNotLoopback) {
  const TnMacaddress mac = findLocalMacAddress();
  const TnAddress address = localIpAddress();
  if (mac.value().length() == 0) {
    // No Ethernet adapter here: then there is no address either.
    EXPECT_TRUE(address.isUnset());
    return;
  }
  EXPECT_TRUE(isMacText(mac.value())) << mac.value().cStr();
  EXPECT_FALSE(mac.isZero());
  if (!address.isUnset()) {
    EXPECT_NE(address.value() >> 24, 127u);
  }
}

// A network namespace of its own has only a loopback interface: no adapter, no address.
TEST(TnLocalAdapter, WithoutAnAdapterBothAreEmpty) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNET) != 0) _exit(2);
    const bool empty = findLocalMacAddress().value().length() == 0 && localIpAddress().isUnset();
    _exit(empty ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no permission to make a network namespace";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
