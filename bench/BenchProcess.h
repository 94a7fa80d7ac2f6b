// Measuring in a fresh process: the benchmark runs itself again as a child for each measured
// task, so that nothing read by an earlier task is still held in memory, and the child reports
// its figures as "name value" lines.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Runs this program with `args` and returns the figures its child printed; an empty map when
// it failed (its error output is passed on).
std::map<std::string, double> RunChild(const std::vector<std::string>& args);
// In a child: one figure for the parent.
void Report(const std::string& name, double value);
// The process's peak resident memory since its exec, in MB: nothing of the parent counts.
double PeakResidentMb();
// The process's resident memory now, in MB.
double ResidentMb();
// Bytes this process has handed to write calls (/proc/self/io "wchar"), whoever made them.
std::uint64_t BytesPassedToWrite();
// The median of the values.
double Median(std::vector<double> values);

// The figures of every child one side ran, in round order.
using SideRuns = std::vector<std::map<std::string, double>>;
// The arguments of a side's child in a round.
using ChildArgs = std::function<std::vector<std::string>(int round)>;
// The same arguments every round.
ChildArgs Fixed(std::vector<std::string> args);
// Runs each side's child once a round for `rounds` rounds, each round starting one side
// further on, so that a change in the machine's load falls on every side alike.
// `before(side)`, when given, runs untimed before each child (a fresh copy of what it
// changes, say). Exits when a child failed: no figure of that run would mean anything.
std::vector<SideRuns> RunRounds(int rounds, const std::vector<ChildArgs>& sides,
                                const std::function<void(std::size_t side)>& before = {});
// One figure of each run.
std::vector<double> Figure(const SideRuns& runs, const std::string& name);
// The median of one figure over the runs.
double MedianOf(const SideRuns& runs, const std::string& name);
// The least of one figure over the runs (a count that every run must reach).
double LeastOf(const SideRuns& runs, const std::string& name);

// The ratio a / b of runs made in the same rounds: its median over the pairs, the least and
// the greatest.
struct PairRatio {
    double median = 0, least = 0, most = 0;
    std::size_t pairs = 0;
};
PairRatio RatioOfPairs(const std::vector<double>& a, const std::vector<double>& b);
// "ratio WHAT  MEDIAN  (LEAST to MOST over N pairs)" on its own line.
void PrintRatio(const std::string& what, const PairRatio& ratio);
