// Submission of a job graph: the jobs of its nodes completed as submission completes jobs, sent
// together with their links as one request; the supervisor answers with the graph it accepted.
// There is no dry run for a graph.
#pragma once

#include <cstdint>

#include "model/job/TnJobGraph.h"

inline constexpr int32_t TN_REQUEST_SUBMIT_GRAPH = 1100;

// Completes the node's jobs in place, sends the graph and gives `submitted` a copy of the graph
// the supervisor returned. An error reply fills the last-error record; an empty reply prints
// "ERROR: data returned blank", and one that carries no graph "ERROR: list object returned
// invalid. - " with its content type. A failed exchange only returns false.
[[nodiscard]] bool submitGraph(TnJobGraph& graph, TnJobGraph& submitted);
