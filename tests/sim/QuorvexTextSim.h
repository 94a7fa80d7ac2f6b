// The QUORVEX text protocol for the simulator: a tester memory of jobs and tests answers the
// memory query, the job list, each job's test list and one transfer per test, and the
// memory commands, through the simulator's handlers (so its faults apply).
#pragma once
#include <string>
#include <vector>

class CTesterSim;

struct SimQuorvexTest {
    std::string name;    // the From/To key the program checks for duplicates
    std::string cable;   // may be empty
    std::string date;    // month/day/year
    std::string time;
    std::string letter;  // "P" or "F" ("p", "f" marginal)
    std::string state;   // "A" active, "D" deleted
    std::string reply;   // the transfer reply, each line ended by "\r"
};

struct SimQuorvexJob {
    std::string name;
    std::vector<SimQuorvexTest> tests;
    // The test count the memory query and the job list announce for this job; -1 for the
    // tests it holds. Another number makes its test list longer or shorter than announced.
    int announced = -1;
};

// Call before Start. Lines end with a carriage return, as the tester sends them.
void InstallQuorvexText(CTesterSim& sim, std::vector<SimQuorvexJob> jobs);
