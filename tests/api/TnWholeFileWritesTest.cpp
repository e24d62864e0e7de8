// Every writer of a whole file, as the client API's callers reach it, replaces its file: a write
// that fails midway (a full disk, a flush or a rename that fails) leaves the old file whole and
// readable, and nothing else in its folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/TnConfigFiles.h"
#include "api/TnPackFile.h"
#include "api/TnSubmit.h"
#include "config/TnConfig.h"
#include "config/TnDefaults.h"
#include "core/TnFiles.h"
#include "core/TnTextNode.h"
#include "model/job/TnJob.h"
#include "model/job/TnSupervisorClock.h"
#include "net/TnSupervisorCache.h"
#include "platform/PlatformFiles.h"
#include "support/TnApiWorld.h"
#include "support/TnChildProcess.h"

namespace fs = std::filesystem;

namespace {

std::string contentsOf(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

std::set<std::string> entriesOf(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TnJob* jobNamed(const std::string& name) {
  auto* job = new TnJob();
  job->setName(tn(name));
  return job;
}

// A tn.conf of 9,735 bytes, as a user's settings may grow.
std::string longSettings() {
  std::string text = "# the farm's settings\n";
  for (int i = 0; text.size() < 9735; ++i) {
    text += "client_cluster = /farm/cluster/" + std::to_string(i) + "\n";
  }
  text.resize(9734);
  return text + "\n";
}

// One way a write fails: a step of the replacement made to fail, or a file-size limit (as a full
// disk acts) in a child process.
enum class Failure { kWrite, kFlush, kRename, kSizeLimit };

class WholeFileWritesTest : public ApiWorld {
 protected:
  struct Writer {
    std::string name;
    std::string path;
    std::function<bool()> write;
  };

  // Each writer with its file made beforehand by the writer itself, so that the old file is one
  // it wrote, in the folder where it writes.
  std::vector<Writer> writers() {
    const std::string packs = makeFolder("packs");
    TnConfig changed;
    changed.setValue(tn("client_account"), tn("renders"));
    writeConfig(longSettings());
    return {
        {"tn.conf", configPath(), [changed] { return saveClientConfigFile(changed); }},
        {"binary pack", packs + "/binary",
         [packs] { return savePackFile(tn(packs + "/binary"), *jobs(), TN_PACK_FILE_BINARY) > 0; }},
        {"text pack", packs + "/text",
         [packs] { return savePackFile(tn(packs + "/text"), *jobs(), TN_PACK_FILE_TEXT) > 0; }},
        {"dry-run dump", packs + "/dump", [packs] { return dump(packs + "/dump"); }},
        {"clock cache", str(clockCacheFilePath()), [] { return writeClockCacheFile(-3600); }},
        {"supervisor cache", str(TnSupervisorCache().path()),
         [] { return TnSupervisorCache().write(tn("10.200.30.4")); }},
        {"plain file", packs + "/plain",
         [packs] {
           writeFile(tn(packs + "/plain"), tn(longSettings()));
           return contentsOf(packs + "/plain") == longSettings();
         }},
        {"text tree", packs + "/tree",
         [packs] {
           TnTextNode* node = textNodeFromParenText("(name=new)(frames=(1)(2)(3))");
           const bool written = textNodeWriteFile(node, (packs + "/tree").c_str()) == 1;
           textNodeFree(node);
           return written;
         }},
    };
  }

  // The old file each writer finds: one of the kind it writes, other than what it writes next.
  static void makeOld(const Writer& writer) {
    if (writer.name == "clock cache") {
      ASSERT_TRUE(writeClockCacheFile(12));
    } else if (writer.name == "supervisor cache") {
      ASSERT_TRUE(TnSupervisorCache().write(tn("10.0.0.9")));
    } else if (writer.name.find("pack") != std::string::npos || writer.name == "dry-run dump") {
      TnJobList old;
      old.append(jobNamed("old"));
      ASSERT_GT(savePackFile(tn(writer.path), old, TN_PACK_FILE_TEXT), 0);
    } else if (writer.name != "tn.conf") {
      std::ofstream(writer.path, std::ios::binary) << "old " << writer.name;
    }
  }

  static std::unique_ptr<TnJobList> jobs() {
    auto list = std::make_unique<TnJobList>();
    list->append(jobNamed("shot " + std::string(200, 'x')));
    return list;
  }

  static bool dump(const std::string& path) {
    setDumpName(tn(path));
    TnJobList list;
    list.append(jobNamed("dumped"));
    TnJobList submitted;
    testing::internal::CaptureStdout();
    const bool dumped = submit(list, submitted);
    testing::internal::GetCapturedStdout();
    setDumpName(TnString());
    return dumped;
  }

  // Runs the writer so that it fails; true when it reported the failure.
  static bool failing(const Writer& writer, Failure failure) {
    if (failure != Failure::kSizeLimit) {
      setPlatformReplaceFailureForTest(failure == Failure::kWrite   ? PlatformReplaceStep::kWrite
                                       : failure == Failure::kFlush ? PlatformReplaceStep::kFlush
                                                                    : PlatformReplaceStep::kRename);
      const bool written = writer.write();
      setPlatformReplaceFailureForTest(PlatformReplaceStep::kNone);
      return !written;
    }
    return trueInChild([&writer] {
      limitFileSize(2);
      return !writer.write();
    });
  }
};

TEST_F(WholeFileWritesTest, AWriteThatFailsLeavesTheOldFileWholeAndNothingElse) {
  for (const Writer& writer : writers()) {
    SCOPED_TRACE(writer.name);
    makeOld(writer);
    const std::string folder = fs::path(writer.path).parent_path().string();
    const std::string old = contentsOf(writer.path);
    ASSERT_FALSE(old.empty());
    const std::set<std::string> entries = entriesOf(folder);
    for (const Failure failure :
         {Failure::kWrite, Failure::kFlush, Failure::kRename, Failure::kSizeLimit}) {
      SCOPED_TRACE(static_cast<int>(failure));
      EXPECT_TRUE(failing(writer, failure));
      EXPECT_EQ(contentsOf(writer.path), old);
      EXPECT_EQ(entriesOf(folder), entries);
    }
    ASSERT_TRUE(writer.write());
    EXPECT_NE(contentsOf(writer.path), old);
    EXPECT_EQ(entriesOf(folder), entries);
  }
  // The rewritten settings take the new one and keep the user's lines.
  const TnConfig settings(tn(configPath()));
  EXPECT_EQ(str(settings.value("client_account")), "renders");
  EXPECT_NE(contentsOf(configPath()).find("\n#client_cluster = /farm/cluster/0\n"),
            std::string::npos);
}

}  // namespace
