// Runs every benchmark that the flags select in a child process of its own, one after the other,
// so that a case meets neither the heap, nor the caches, nor the threads that the cases before it
// left behind: each child starts from the program's state just after the cases were registered,
// as a fresh run of the program with that case alone would. The parent lists the cases, gathers
// each child's row for the table (PeerTable.h) and merges the children's details (JSON) into the
// file that --benchmark_out names.
#pragma once

#include <string>
#include <vector>

// The value of a flag given as "--name=value" among the program's arguments, read before the
// benchmark library takes them; empty when absent.
[[nodiscard]] std::string givenFlag(int argc, char** argv, const std::string& name);

// Whether the arguments ask for the names of the cases alone (--benchmark_list_tests).
[[nodiscard]] bool listingAsked(int argc, char** argv);

// The names of the cases that the flags select, in the order they were registered.
[[nodiscard]] std::vector<std::string> selectedCases(char* program);

// Runs the selected cases and prints the table; the program's exit status (0 when every case
// ran; 1 when none was selected or a child failed, whose case then shows no time).
int runEachCaseAlone(char* program, const std::string& detailsPath);
