// The TORVIK PRO line protocol for the simulator: a memory of stored tests answers "MEMORY?",
// "CATALOG?" and one "TRANSFER?" per test through the simulator's handlers (so its faults
// apply), and "LOCAL" is taken silently. A "TRANSFER?" carries quotes and blanks, so it is
// answered from the tests, not from a replies/ file.
//
// Scenario folder, beside scenario.txt (whose tester_id the "MEMORY?" answer carries):
//   catalog.txt     one stored test a line, as the catalogue lists it:
//                   "name,type keyword,YY/MM/DD,time,status"; '#' starts a comment line
//   transfers/NAME  the reply to the transfer of test NAME, its lines ended by "\n" (the
//                   scenario's line_end is put for each)
#pragma once
#include <string>
#include <vector>

class CTesterSim;

struct SimTorVikTest {
    std::string name, type, date, time, status;  // as the catalogue lists them; date YY/MM/DD
    std::string reply;                           // lines ended by "\n"
};

struct SimTorVikPro {
    std::vector<SimTorVikTest> tests;
    // Faults on demand: the first N transfers carry one more non-empty line at their end
    // (line 13 of an autotest); the catalogue lists one more line that lacks its status.
    int lineThirteenSends = 0;
    bool incompleteCatalogLine = false;
};

// Call before Start.
void InstallTorVikPro(CTesterSim& sim, SimTorVikPro memory);
// Reads the tests of a scenario folder; false, with the reason, when it holds no catalog.txt
// or a listed test has no transfer reply.
bool LoadTorVikPro(const std::string& folder, SimTorVikPro& memory, std::string& error);
