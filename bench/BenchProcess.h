// Measuring in a fresh process: the benchmark runs itself again as a child for each measured
// task, so that nothing read by an earlier task is still held in memory, and the child reports
// its figures as "name value" lines.
#pragma once
#include <cstdint>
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
