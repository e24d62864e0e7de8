// Resolving job graphs into jobs with their dependencies and defaults, and the graph's forms and
// copies.
#include "model/job/TnJobGraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/TnFlags.h"
#include "core/TnObjectFactory.h"
#include "support/TnFormTesting.h"

namespace {

// Builds a node whose job carries the label as both label and name, for appending to a graph's job
// list.
TnJobNode* node(const char* label) {
  auto* made = new TnJobNode();
  made->job().setLabel(label).setName(label);
  return made;
}

// Resolves the graph into its own job list when constructed, and fails the test if resolve returns
// false.
struct Resolved {
  TnJobList jobs;
  explicit Resolved(const TnJobGraph& graph) { EXPECT_TRUE(graph.resolve(jobs)); }
  const TnJob& at(int i) const { return *jobs.at(i); }
};

// Jobs come out in node order. A job that ends any link gets "done-job-<start>" for each such
// link, in link order, joined by " and ", and its subjob status is blocked. A start that names no
// node still counts; a link whose end names no node changes nothing.
TEST(TnJobGraph, WaitingJobsDependOnTheirStartsInLinkOrder) {
  TnJobGraph graph;
  for (const char* label : {"a", "b", "c"}) graph.jobList().append(node(label));
  graph.linkList().append(new TnJobLink("a", "c"));
  graph.linkList().append(new TnJobLink("b", "c"));
  graph.linkList().append(new TnJobLink("ghost", "b"));   // a start that names no node
  graph.linkList().append(new TnJobLink("a", "nobody"));  // an end that names no node
  const Resolved resolved(graph);
  ASSERT_EQ(resolved.jobs.count(), 3);
  EXPECT_EQ(str(resolved.at(0).name()), "a");
  EXPECT_EQ(str(resolved.at(0).dependency()), "");
  EXPECT_FALSE(resolved.at(0).subjobStatus().isBlocked());
  EXPECT_EQ(str(resolved.at(1).dependency()), "done-job-ghost");
  EXPECT_TRUE(resolved.at(1).subjobStatus().isBlocked());
  EXPECT_EQ(str(resolved.at(2).dependency()), "done-job-a and done-job-b");
  EXPECT_EQ(resolved.at(2).subjobStatus().value(), TN_STATUS_BLOCKED);
  // The graph itself is left as it was, and may be resolved again.
  EXPECT_EQ(str(graph.jobList().at(2)->job().dependency()), "");
  EXPECT_EQ(Resolved(graph).jobs.count(), 3);
}

TEST(TnJobGraph, RepeatedLinksAndLabels) {
  TnJobGraph graph;
  graph.jobList().append(node("a"));
  graph.jobList().append(node("b"));
  graph.jobList().append(node("b"));
  graph.jobList().at(2)->job().setName("second b").setDependency("old");
  graph.linkList().append(new TnJobLink("a", "b"));
  graph.linkList().append(new TnJobLink("a", "b"));
  const Resolved resolved(graph);
  ASSERT_EQ(resolved.jobs.count(), 3);
  // With two nodes labelled b, links to b land only on the last one. The first b stays unblocked;
  // the second collects both repeated links in place of its own "old" dependency.
  EXPECT_EQ(str(resolved.at(1).dependency()), "");
  EXPECT_FALSE(resolved.at(1).subjobStatus().isBlocked());
  EXPECT_EQ(str(resolved.at(2).name()), "second b");
  EXPECT_EQ(str(resolved.at(2).dependency()), "done-job-a and done-job-a");

  // The empty label is a label like any other.
  graph.jobList().append(new TnJobNode());
  graph.linkList().append(new TnJobLink("b", ""));
  EXPECT_EQ(str(Resolved(graph).at(3).dependency()), "done-job-b");
}

std::string chainLabel(int i) { return "n" + std::to_string(i); }

// Each job waits for the one before it: resolving costs the nodes plus the links, not their
// product.
TEST(TnJobGraph, AChainOfAHundredThousandJobsResolves) {
  constexpr int kNodes = 100000;
  TnJobGraph graph;
  for (int i = 0; i < kNodes; ++i) {
    graph.jobList().append(node(chainLabel(i).c_str()));
    if (i > 0) {
      graph.linkList().append(new TnJobLink(chainLabel(i - 1).c_str(), chainLabel(i).c_str()));
    }
  }
  const Resolved resolved(graph);
  ASSERT_EQ(resolved.jobs.count(), kNodes);
  EXPECT_EQ(str(resolved.at(0).dependency()), "");
  // Mismatches are counted rather than asserted per job, so a broken chain reports once instead of
  // a hundred thousand times.
  int wrong = 0;
  for (int i = 1; i < kNodes; ++i) {
    const TnJob& job = resolved.at(i);
    if (str(job.dependency()) != "done-job-" + chainLabel(i - 1) ||
        !job.subjobStatus().isBlocked()) {
      ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Graph fields act as defaults: a job keeps what it set and takes the graph's value where it is
// unset. Priority 5, local order 0 and pgrp -1 stand, while global order -1 is treated as unset
// and becomes the graph's 4.
TEST(TnJobGraph, DefaultsFillWhatTheJobsLeaveUnset) {
  TnJobGraph graph;
  graph.setPriority(10).setLocalOrder(3).setGlobalOrder(4).setFlags(TN_JOB_FLAG_ELITE);
  graph.setCluster("farm").setUser("alice").setDomain("d").setName("graph").setQueue("q");
  graph.setAccount("acc").setGroups("g").setHosts("h").setRestrictions("r");
  graph.setRequirements("req").setReservations("host.processors=2").setPgrp(77);
  graph.jobList().append(node("set"));
  graph.jobList().append(new TnJobNode());
  TnJob& set = graph.jobList().at(0)->job();
  set.setPriority(5).setLocalOrder(0).setGlobalOrder(-1).setFlags(TN_JOB_FLAG_GRID);
  set.setCluster("own").setPgrp(-1);
  TnJob& unset = graph.jobList().at(1)->job();
  // Flags read from "0" leave the job with none, so it takes the graph's elite flag.
  unset.setFlagsFromText("0");
  const Resolved resolved(graph);
  const TnJob& a = resolved.at(0);
  EXPECT_EQ(a.priority(), 5);
  EXPECT_EQ(a.localOrder(), 0);
  EXPECT_EQ(a.globalOrder(), 4);
  EXPECT_EQ(a.flags(), TN_JOB_FLAG_GRID);
  EXPECT_EQ(str(a.cluster()), "own");
  EXPECT_EQ(str(a.name()), "set");
  EXPECT_EQ(a.pgrp(), -1);
  const TnJob& b = resolved.at(1);
  EXPECT_EQ(b.priority(), 10);
  EXPECT_EQ(b.flags(), TN_JOB_FLAG_ELITE);
  // Every text field of the unset job comes from the graph, its name included.
  const TnString texts[] = {b.cluster(),      b.user(),         b.domain(),      b.name(),
                            b.queue(),        b.account(),      b.groups(),      b.hosts(),
                            b.restrictions(), b.requirements(), b.reservations()};
  std::vector<std::string> got;
  for (const TnString& text : texts) got.push_back(str(text));
  EXPECT_EQ(got, (std::vector<std::string>{"farm", "alice", "d", "graph", "q", "acc", "g", "h", "r",
                                           "req", "host.processors=2"}));
}

// A graph starts at 0 processors. While it stays at 0, a job holding 0 resolves to 1, and a job's
// own 3 is kept. Setting the graph to 4 replaces the 0 but not the 3.
TEST(TnJobGraph, CpusDefaultToAtLeastOne) {
  TnJobGraph graph;
  EXPECT_EQ(graph.cpus(), 0);
  graph.jobList().append(node("a"));
  graph.jobList().append(node("b"));
  // Read from a form, a job may hold 0 processors.
  TnJob zero;
  ASSERT_EQ(readRecordText(zero,
                           "<version>1</version>\n<object type = 'job'>\n<cpus>0</cpus>\n"
                           "</object>"),
            kReadOk);
  ASSERT_EQ(zero.cpus(), 0);
  graph.jobList().at(0)->job() = zero;
  graph.jobList().at(1)->job().setCpus(3);
  EXPECT_EQ(Resolved(graph).at(0).cpus(), 1);
  graph.setCpus(4);
  EXPECT_EQ(Resolved(graph).at(0).cpus(), 4);
  EXPECT_EQ(Resolved(graph).at(1).cpus(), 3);
  // setCpus raises a negative count to 1.
  EXPECT_EQ(graph.setCpus(-2).cpus(), 1);
  // Flags set from their text form read back as the same flag.
  EXPECT_EQ(graph.setFlagsText(formatJobFlags(TN_JOB_FLAG_GRID)).flags(), TN_JOB_FLAG_GRID);
}

TEST(TnJobGraph, FormsAndCopiesKeepEveryField) {
  TnJobGraph graph;
  graph.setPriority(10).setPgrp(7).setCluster("farm");
  graph.jobList().append(node("a"));
  graph.jobList().at(0)->setX(3).setY(4);
  graph.linkList().append(new TnJobLink("a", "b"));
  const std::vector<int> tags = fieldTags(packedFields(graph));
  ASSERT_GE(tags.size(), 3u);
  // The packed fields open with tag 2, then tag 1, and close with 39, which fixes the binary
  // form's field order.
  EXPECT_EQ(tags[0], 2);
  EXPECT_EQ(tags[1], 1);
  EXPECT_EQ(tags.back(), 39);
  const std::string text = textOf(graph);
  // In the text form, the job list comes before the link list.
  EXPECT_LT(text.find("<job_list"), text.find("<job_link_list"));

  const TnJobGraph copy(graph);
  EXPECT_EQ(copy.priority(), 10);
  EXPECT_EQ(copy.jobList().at(0)->x(), 3);
  // A copy keeps a link even when its end names no node.
  EXPECT_EQ(str(copy.linkList().at(0)->end()), "b");
  EXPECT_EQ(packed(copy), packed(graph));
  TnJobGraph assigned;
  assigned = graph;
  EXPECT_EQ(packed(assigned), packed(graph));

  // A reply carrying a graph is decoded through the factory.
  const std::unique_ptr<TnPack> made(createObject(TnJobGraph::kTypeCode));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(readBinary(*made, packed(graph)), kReadOk);
  EXPECT_EQ(packed(*made), packed(graph));
}

}  // namespace
