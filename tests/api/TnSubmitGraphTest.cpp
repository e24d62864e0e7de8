/*
 * Submits a two-node graph, render linked to comp, to a scripted supervisor and checks both the
 * accepted case and each failing reply. SetUp points TNPATH at a folder holding a scene type and
 * sets TNJOBID to 77; the nodes take their kind and pid from these. The supervisor lives in a
 * unique_ptr so each case can start a fresh one, and the shared last-error record is cleared
 * around every test.
 */
#include "api/TnSubmitGraph.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>

#include "api/TnLastError.h"
#include "core/TnErrorTable.h"
#include "core/TnStringList.h"
#include "support/TnApiWorld.h"

namespace {

std::string printed(const std::function<void()>& run) {
  testing::internal::CaptureStdout();
  run();
  return testing::internal::GetCapturedStdout();
}

class SubmitGraphTest : public ApiWorld {
 protected:
  void SetUp() override {
    ApiWorld::SetUp();
    lastError() = TnErr();
    setenv("TNPATH", makeFolder("types").c_str(), 1);
    makeType("types", "scene", "job_kind = render\n");
    setenv("TNJOBID", "77", 1);
  }
  void TearDown() override {
    lastError() = TnErr();
    ApiWorld::TearDown();
  }

  void startSupervisor(const std::string& script) {
    supervisor_ = std::make_unique<SupervisorProcess>(on("127.0.0.1", 0, script));
    ASSERT_TRUE(supervisor_->started());
    configure("127.0.0.1", supervisor_->port());
  }

  static TnJobGraph twoNodes() {
    TnJobGraph graph;
    for (const char* label : {"render", "comp"}) {
      auto* node = new TnJobNode();
      node->job().setLabel(TnString(label));
      node->job().setPrototype(TnString("scene"));
      graph.jobList().append(node);
    }
    graph.linkList().append(new TnJobLink(TnString("render"), TnString("comp")));
    return graph;
  }

  std::unique_ptr<SupervisorProcess> supervisor_;
};

TEST_F(SubmitGraphTest, NodesTakeTheirDefaultsAndTheReturnedGraphIsCopied) {
  // The script answers code 1100 with an echo action; what comes back is read into submitted.
  startSupervisor("1100 echo 1\n");
  TnJobGraph graph = twoNodes();
  TnJobGraph submitted;
  ASSERT_TRUE(submitGraph(graph, submitted));
  ASSERT_EQ(submitted.jobList().count(), 2);
  // The kind comes from the scene type's job_kind and the pid from TNJOBID; the next checks show
  // the caller's own graph is filled in too.
  EXPECT_EQ(str(submitted.jobList().at(1)->job().kind()), "render");
  EXPECT_EQ(submitted.jobList().at(1)->job().pid(), 77);
  EXPECT_EQ(submitted.linkList().count(), 1);
  EXPECT_EQ(graph.jobList().at(0)->job().pid(), 77);

  const auto journal = supervisor_->waitForJournal(1);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].tag, TN_REQUEST_SUBMIT_GRAPH);
  EXPECT_EQ(journal[0].contentType, TnJobGraph::kTypeCode);
}

TEST_F(SubmitGraphTest, FailingRepliesPrintOrFillTheLastError) {
  auto* strings = new TnStringList();
  // A stored string list where a graph is expected; 55 is the type code printed for it.
  const std::string wrong = storedEnvelope("strings", 1, strings);
  const struct {
    std::string script;
    std::string line;
    int32_t number;
  } cases[] = {
      {"1100 error no graphs today", "", TN_ERR_TEXT},
      {"1100 reply 1", "ERROR: data returned blank\n", 0},
      {"1100 message " + wrong, "ERROR: list object returned invalid. - 55\n", 0},
  };
  for (const auto& c : cases) {
    lastError() = TnErr();
    startSupervisor(c.script + "\n");
    TnJobGraph graph = twoNodes();
    TnJobGraph submitted;
    EXPECT_EQ(printed([&] { EXPECT_FALSE(submitGraph(graph, submitted)); }), c.line) << c.script;
    EXPECT_EQ(lastError().number(), c.number) << c.script;
    EXPECT_EQ(submitted.jobList().count(), 0);
  }
  // A failed exchange changes nothing in the last-error record.
  supervisor_->stop();
  TnJobGraph graph = twoNodes();
  TnJobGraph submitted;
  // The stopped supervisor leaves no one to answer, so the call fails.
  EXPECT_FALSE(submitGraph(graph, submitted));
  EXPECT_EQ(lastError().number(), 0);
}

}  // namespace
