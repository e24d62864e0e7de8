// Supervisor selection over loopback: the walk over the configured supervisors, failover,
// redirects, the cache file, and the operations over all supervisors. No test here may reach
// discovery: none configures a farm domain, so no broadcast can leave (those tests run in a
// network namespace of their own, TnClientBroadcastTest.cpp).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config/TnDomain.h"
#include "core/TnErrorTable.h"
#include "core/TnFiles.h"
#include "core/TnStringList.h"
#include "net/TnClient.h"
#include "net/TnSupervisorCache.h"
#include "support/TnClientWorld.h"
#include "support/TnFormTesting.h"

namespace fs = std::filesystem;

namespace {

class SupervisorsTest : public ClientWorld {
 protected:
  // A seed whose first draw is `draw`.
  static uint32_t seedDrawing(int draw) {
    for (uint32_t seed = 0;; ++seed) {
      if (PlatformRandom15(seed).next() == draw) return seed;
    }
  }
  std::string cachePath() const {
    return folder_.path() + "/tn-" + std::to_string(geteuid()) + "/supervisor_" +
           str(currentUserName()) + ".tmp";
  }
  // A cache file with these contents, written `age` seconds ago.
  std::string writeCache(const std::string& contents, int64_t age = 10) const {
    const std::string path = cachePath();
    fs::create_directories(fs::path(path).parent_path());
    fs::permissions(fs::path(path).parent_path(), fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(path, std::ios::binary) << contents;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    setAge(path, age);
    return path;
  }
};

// With three supervisors and a draw of 16384 the walk starts at the second and tries the second,
// the third and the first: the dead ones fail over to the live one.
TEST_F(SupervisorsTest, WalkStartsAtTheDrawnEntryAndFailsOver) {
  SupervisorProcess live(on("127.0.0.1", 0, "* reply 1\n"));
  ASSERT_TRUE(live.started());
  configure("127.0.0.1,127.0.0.3,127.0.0.5", live.port());
  platformSeedRandom(seedDrawing(16384));
  TnClient client;
  TnMessage request(200);
  TnMessage reply;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(client.requestSupervisor(request, reply));
  const std::string port = std::to_string(live.port());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: unable to establish tcp connection with 127.0.0.3 - unable to connect to "
            "host.\n"
            "ERROR: unable to establish tcp connection with 127.0.0.5 - unable to connect to "
            "host.\n");
  EXPECT_EQ(reply.tag(), 1);
  EXPECT_EQ(str(client.lastPeer()), "127.0.0.1");
  EXPECT_TRUE(sleeps_.empty());
}

// TN_SUPERVISOR names supervisors separated by blanks or commas; a name with a port is read
// whole as a host name, which no resolver knows (the name never leaves the process). Its failure
// says that the port is set by supervisor_port, and the walk goes on to the next name, asked at
// that port.
TEST_F(SupervisorsTest, ANameWithAPortSaysWhereThePortIsSet) {
  SupervisorProcess live(on("127.0.0.1", 0, "* reply 1\n"));
  ASSERT_TRUE(live.started());
  configure("", live.port());
  const std::string named = "127.0.0.1:" + std::to_string(live.port());
  setenv("TN_SUPERVISOR", (named + " 127.0.0.1").c_str(), 1);
  platformSeedRandom(seedDrawing(0));
  TnClient client;
  TnMessage request(200);
  TnMessage reply;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(client.requestSupervisor(request, reply));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: unable to establish tcp connection with " + named +
                " - unable to resolve host name.\n"
                "ERROR: supervisor name " +
                named + " holds a port: the port is set by supervisor_port in tn.conf.\n");
  EXPECT_EQ(reply.tag(), 1);
  EXPECT_EQ(str(client.lastPeer()), "127.0.0.1");
}

// Known draws choose the start; each request goes to the entry the draw names when all live.
TEST_F(SupervisorsTest, EachDrawChoosesTheFirstSupervisorAsked) {
  const Supervisors farm =
      startOnOnePort({{"127.0.0.1", "* reply 1\n"}, {"127.0.0.2", "* reply 1\n"}});
  ASSERT_EQ(farm.size(), 2u);
  configure("127.0.0.1,127.0.0.2", farm[0]->port());
  size_t expectedFirst = 0;
  for (int round = 0; round < 8; ++round) {
    if (nextDraw() * 2 / 32768 == 0) ++expectedFirst;
    TnClient client;
    TnMessage request(200 + round);
    TnMessage reply;
    ASSERT_TRUE(client.requestSupervisor(request, reply)) << round;
  }
  EXPECT_EQ(farm[0]->waitForJournal(expectedFirst).size(), expectedFirst);
  EXPECT_EQ(farm[1]->waitForJournal(8 - expectedFirst).size(), 8 - expectedFirst);
}

// A refusal and an empty answer each cost one back-off before the walk moves on.
TEST_F(SupervisorsTest, RefusalsBackOffThenFailOver) {
  const Supervisors farm =
      startOnOnePort({{"127.0.0.1", "* reply 5\n"}, {"127.0.0.2", "* reply 0\n"}});
  ASSERT_EQ(farm.size(), 2u);
  configure("127.0.0.1,127.0.0.2", farm[0]->port());
  TnClient client;
  TnMessage request(200);
  TnMessage reply;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.requestSupervisor(request, reply));
  testing::internal::GetCapturedStdout();
  const int start = nextDraw() * 2 / 32768;
  EXPECT_EQ(sleeps_, backOffs({10, 10}));
  // The flag tells whether the last exchange was a refusal.
  EXPECT_EQ(client.maxConnectionsHit(), start == 1);
}

// A redirect is followed once, to the named host at the operation's own port; a second
// redirect is the answer. A redirect that names no host ends the operation.
TEST_F(SupervisorsTest, RedirectsAreFollowedOnce) {
  const std::string stray =
      storedEnvelope("stray", TN_REPLY_REDIRECT, new TnDomain(TnString("127.0.0.4")));
  const Supervisors farm = startOnOnePort({{"127.0.0.1",
                                            "10 redirect 127.0.0.4 9\n"
                                            "11 redirect 127.0.0.2 9\n"
                                            "12 redirect 127.0.0.3\n"
                                            "13 reply 7\n"},
                                           {"127.0.0.2", "* redirect 127.0.0.4 9\n"},
                                           {"127.0.0.4", "* reply 1\n"},
                                           {"127.0.0.5", "* message " + stray + "\n"}});
  ASSERT_EQ(farm.size(), 4u);
  const int port = farm[0]->port();
  SupervisorProcess& second = *farm[1];
  SupervisorProcess& third = *farm[2];
  configure("127.0.0.1", port);

  const struct {
    int tag;
    bool ok;
    int replyTag;
    const char* lastPeer;
  } cases[] = {
      {10, true, 1, "127.0.0.4"},   // one redirect; its record does not stay in the reply
      {11, true, 7, "127.0.0.2"},   // two: the second is the answer
      {12, false, 7, "127.0.0.3"},  // to a dead supervisor
      {13, false, 7, "127.0.0.1"},  // without a host name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    TnClient client;
    TnMessage request(c.tag);
    TnMessage reply;
    testing::internal::CaptureStdout();
    EXPECT_EQ(client.requestSupervisor(request, reply), c.ok);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reply.tag(), c.replyTag);
    EXPECT_EQ(str(client.lastPeer()), c.lastPeer);
    if (c.tag == 10) {
      EXPECT_EQ(reply.content(), nullptr);
    }
  }
  EXPECT_EQ(third.waitForJournal(1).size(), 1u);
  EXPECT_EQ(second.waitForJournal(1).size(), 1u);

  // A redirect whose record is not a host name is never read as one.
  configure("127.0.0.5", port);
  TnClient client;
  TnMessage request(14);
  TnMessage reply;
  EXPECT_FALSE(client.requestSupervisor(request, reply));
  EXPECT_EQ(str(client.lastPeer()), "127.0.0.5");
  EXPECT_EQ(third.journal().size(), 1u);
}

// Whatever follows a failed redirect, the remaining supervisors are not tried.
TEST_F(SupervisorsTest, ABadRedirectEndsTheWalk) {
  const Supervisors farm =
      startOnOnePort({{"127.0.0.1", "* reply 7\n"}, {"127.0.0.2", "* reply 1\n"}});
  ASSERT_EQ(farm.size(), 2u);
  configure("127.0.0.1,127.0.0.2", farm[0]->port());
  platformSeedRandom(seedDrawing(0));
  TnClient client;
  TnMessage request(200);
  TnMessage reply;
  EXPECT_FALSE(client.requestSupervisor(request, reply));
  EXPECT_TRUE(farm[1]->journal().empty());
}

// A given host is asked first and a redirect from it is its answer; a target host is the only
// one asked.
TEST_F(SupervisorsTest, GivenAndTargetHostsAreNotRedirected) {
  const Supervisors farm =
      startOnOnePort({{"127.0.0.1", "* redirect 127.0.0.2\n"}, {"127.0.0.2", "* reply 1\n"}});
  ASSERT_EQ(farm.size(), 2u);
  configure("127.0.0.2", farm[0]->port());
  TnClient client;
  TnMessage request(200);
  TnMessage reply;
  EXPECT_TRUE(client.requestSupervisorAt(TnString("127.0.0.1"), request, reply));
  EXPECT_EQ(reply.tag(), 7);
  // A dead given host falls back to selection.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(client.requestSupervisorAt(TnString("127.0.0.3"), request, reply));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(reply.tag(), 1);
  client.setHost("127.0.0.1");
  EXPECT_TRUE(client.requestSupervisor(request, reply));
  EXPECT_EQ(reply.tag(), 7);
  EXPECT_EQ(farm[1]->waitForJournal(1).size(), 1u);
}

// The secondary port serves the job side.
TEST_F(SupervisorsTest, SubOperationsUseTheSecondaryPort) {
  SupervisorProcess::Options options = on("127.0.0.1", 0, "* reply 1\n");
  options.udp = true;
  SupervisorProcess supervisor(options);
  ASSERT_TRUE(supervisor.started());
  configure("127.0.0.1", 1, "supervisor_sub_port = " + std::to_string(supervisor.port()) + "\n");
  TnClient client;
  TnMessage request(700);
  TnMessage reply;
  EXPECT_TRUE(client.requestSupervisorSub(request, reply));
  EXPECT_TRUE(client.requestSupervisorSubAt(TnString("127.0.0.1"), request, reply));
  TnMessage datagram(701);
  EXPECT_TRUE(client.sendDatagramToSupervisorSub(datagram));
  const auto entries = supervisor.waitForJournal(3);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].transport, "udp");
}

TEST_F(SupervisorsTest, NothingConfiguredWarnsOnlyForRequests) {
  TnClient client;
  TnMessage request(200);
  TnMessage reply;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(client.requestSupervisor(request, reply));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARNING: tn_supervisor/tn_domain undefined in tn.conf or TN_SUPERVISOR/TN_DOMAIN "
            "undefined in  environment.\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(client.sendToSupervisor(request));
  EXPECT_FALSE(client.sendDatagramToSupervisor(request));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(client.lastError().number(), 0);
}

// The one-way operations walk the list as requests do.
TEST_F(SupervisorsTest, OneWayOperationsReachAListedSupervisor) {
  SupervisorProcess::Options options = on("127.0.0.1", 0, "* reply 1\n");
  options.udp = true;
  SupervisorProcess supervisor(options);
  ASSERT_TRUE(supervisor.started());
  configure("127.0.0.1", supervisor.port());
  TnClient client;
  TnMessage message(600);
  EXPECT_TRUE(client.sendToSupervisor(message));
  EXPECT_TRUE(client.sendDatagramToSupervisor(message));
  const auto entries = supervisor.waitForJournal(2);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].transport, "tcp");
  EXPECT_EQ(entries[1].transport, "udp");
}

// After every listed supervisor failed, a fresh cache file of the user's own that holds an
// address is asked; anything else counts as no cache (here no domain is set, so the selection
// then fails without a broadcast).
TEST_F(SupervisorsTest, TheCacheFileIsUsedOnlyWhenFreshTrustedAndAnAddress) {
  SupervisorProcess cached(on("127.0.0.1", 0, "* reply 1\n"));
  ASSERT_TRUE(cached.started());
  configure("127.0.0.3", cached.port());
  const std::string target = folder_.write("elsewhere", "127.0.0.1");
  const struct {
    const char* name;
    std::function<void()> plant;
    bool used;
  } cases[] = {
      {"fresh", [&] { writeCache("127.0.0.1"); }, true},
      {"590 seconds old", [&] { writeCache("127.0.0.1", 590); }, true},
      {"610 seconds old", [&] { writeCache("127.0.0.1", 610); }, false},
      {"older than tn.conf",
       [&] {
         writeCache("127.0.0.1", 10);
         setAge(configPath(), 5);
       },
       false},
      {"empty", [&] { writeCache(""); }, false},
      {"line end", [&] { writeCache("127.0.0.1\n"); }, false},
      {"garbage", [&] { writeCache("127.0.0.1; reboot"); }, false},
      {"host name", [&] { writeCache("localhost"); }, false},
      {"missing", [] {}, false},
      {"link",
       [&] {
         fs::create_directories(fs::path(cachePath()).parent_path());
         fs::create_symlink(target, cachePath());
         setAge(cachePath(), 10);
       },
       false},
      {"writable by others",
       [&] {
         writeCache("127.0.0.1");
         fs::permissions(cachePath(), fs::perms::others_write, fs::perm_options::add);
       },
       false},
  };
  size_t asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(cachePath());
    c.plant();
    TnClient client;
    TnMessage request(200);
    TnMessage reply;
    testing::internal::CaptureStdout();
    EXPECT_EQ(client.requestSupervisor(request, reply), c.used);
    testing::internal::GetCapturedStdout();
    if (c.used) ++asked;
    EXPECT_EQ(cached.waitForJournal(asked, c.used ? 5000 : 0).size(), asked);
    setAge(configPath(), 3600);
  }
}

TEST_F(SupervisorsTest, ACacheFilePlantedByAnotherUserIsIgnored) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  SupervisorProcess cached(on("127.0.0.1", 0, "* reply 1\n"));
  ASSERT_TRUE(cached.started());
  configure("127.0.0.3", cached.port());
  ASSERT_EQ(chown(writeCache("127.0.0.1").c_str(), 65534, 65534), 0);
  TnClient client;
  TnMessage request(200);
  TnMessage reply;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(client.requestSupervisor(request, reply));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(cached.journal().empty());
  // Nor is it written over.
  EXPECT_FALSE(TnSupervisorCache(TnString(cachePath().c_str())).write(TnString("10.0.0.9")));
  EXPECT_EQ(readFile(TnString(cachePath().c_str())), TnString("127.0.0.1"));
}

// The cache is written for the user alone, and never through a link.
TEST_F(SupervisorsTest, TheCacheIsWrittenPrivatelyAndNeverThroughALink) {
  const TnSupervisorCache cache;
  EXPECT_EQ(str(cache.path()), cachePath());
  ASSERT_TRUE(cache.write(TnString("10.0.0.9")));
  EXPECT_EQ(str(readFile(cache.path())), "10.0.0.9");
  EXPECT_EQ(fs::status(cachePath()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // Ages count from the cache's own stamp: a file system may stamp a file a little ahead of the
  // clock that std::time reads.
  struct stat written {};
  ASSERT_EQ(::stat(cachePath().c_str(), &written), 0);
  const int64_t now = written.st_mtime;
  EXPECT_EQ(str(cache.freshAddress(TnString(configPath().c_str()), now)), "10.0.0.9");
  EXPECT_EQ(str(cache.freshAddress(TnString(configPath().c_str()), now + 600)), "");

  const std::string target = folder_.write("target", "untouched");
  fs::remove(cachePath());
  fs::create_symlink(target, cachePath());
  EXPECT_FALSE(cache.write(TnString("10.0.0.9")));
  EXPECT_EQ(str(readFile(TnString(target.c_str()))), "untouched");
}

TEST(TnSupervisorCache, FreshnessRule) {
  const int64_t now = 1'000'000;
  const struct {
    int64_t config;
    int64_t cache;
    bool fresh;
  } cases[] = {
      {now - 5000, now - 599, true},
      {now - 5000, now - 600, false},
      {now - 10, now - 20, false},
      {now - 20, now - 20, false},
      {0, now, true},
      {0, 0, false},
      {now - 5000, now + 30, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isSupervisorCacheFresh(c.config, c.cache, now), c.fresh)
        << c.config - now << " " << c.cache - now;
  }
  for (const char* text : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", "0.0.0.0.",
                           "255.255.255.2555", "a.b.c.d"}) {
    EXPECT_EQ(str(cachedSupervisorAddress(text, static_cast<int64_t>(std::strlen(text)))), "")
        << text;
  }
  EXPECT_EQ(str(cachedSupervisorAddress("255.255.255.255", 15)), "255.255.255.255");
}

// One request to every listed supervisor, with a time-out too short to wait for answers.
TEST_F(SupervisorsTest, RequestAllSupervisorsNotifiesEveryEntry) {
  const Supervisors farm =
      startOnOnePort({{"127.0.0.1", "* silence\n"}, {"127.0.0.2", "* silence\n"}});
  ASSERT_EQ(farm.size(), 2u);
  TnClient empty;
  TnMessage request(800);
  TnMessage reply;
  EXPECT_FALSE(empty.requestAllSupervisors(request, reply));

  configure("127.0.0.1,127.0.0.2", farm[0]->port());
  TnClient client;
  client.setTimeout(2500);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(client.requestAllSupervisors(request, reply));
  const std::string lines = testing::internal::GetCapturedStdout();
  EXPECT_EQ(client.timeout(), 2500);
  EXPECT_EQ(farm[0]->waitForJournal(1).size(), 1u);
  EXPECT_EQ(farm[1]->waitForJournal(1).size(), 1u);
  EXPECT_NE(lines.find("ERROR: unable to receive from 127.0.0.1 - "), std::string::npos);
  EXPECT_NE(lines.find("ERROR: unable to receive from 127.0.0.2 - "), std::string::npos);
}

// The farm's domain record is asked only while no domain is known; it then stamps every later
// envelope. An answer that carries no domain record counts as none.
TEST_F(SupervisorsTest, QueryDomainTakesTheFirstDomainRecord) {
  const std::string domain =
      storedEnvelope("domain", 1, new TnDomain(TnString("north"), TnString("east"), 3));
  const std::string host = storedEnvelope("host", 1, new TnHostName(TnString("north"), 0, 3));
  const Supervisors farm = startOnOnePort({{"127.0.0.2", "402 message " + domain + "\n* reply 1\n"},
                                           {"127.0.0.4", "402 message " + host + "\n"}});
  ASSERT_EQ(farm.size(), 2u);
  SupervisorProcess& usable = *farm[0];

  configure("127.0.0.4,127.0.0.2", usable.port(), "tn_region = east\n");
  TnClient client;
  TnDomain found;
  ASSERT_TRUE(client.queryDomain(found));
  EXPECT_EQ(str(found.name()), "north");
  EXPECT_EQ(str(found.region()), "east");
  EXPECT_EQ(found.id(), 3);
  EXPECT_EQ(str(client.domainOverride()), "north");
  // Known now: the next query sends nothing.
  TnDomain again;
  EXPECT_FALSE(client.queryDomain(again));
  TnMessage request(200);
  TnMessage reply;
  client.setHost("127.0.0.2");
  ASSERT_TRUE(client.requestSupervisor(request, reply));
  const auto entries = usable.waitForJournal(2);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].tarnDomain, "north");

  // Only the supervisor whose answer is no domain record.
  configure("127.0.0.4", usable.port());
  TnClient refused;
  EXPECT_FALSE(refused.queryDomain(found));
  // A configured domain is never asked for.
  configure("127.0.0.2", usable.port(), "tn_domain = south\n");
  TnClient configured;
  EXPECT_FALSE(configured.queryDomain(found));
  EXPECT_EQ(usable.journal().size(), 2u);
}

}  // namespace
