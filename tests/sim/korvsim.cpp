// korvsim SCENARIO_FOLDER [FAULT COMMAND [BLOCK]]: plays the scenario's tester on a
// pseudo-terminal for manual runs. Prints the device path to open, serves until standard input
// closes, then prints the transcript of both directions. A folder with a catalog.txt plays a
// TORVIK PRO. A fault spoils the answer to COMMAND (its comma-separated key, "FTX,SITE,T2,8"),
// or its XMODEM transfer after block BLOCK: hangup, mute (silent for good), flood, endless,
// cut (the transfer stops).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "sim/TesterSim.h"
#include "sim/TorVikProSim.h"

namespace {

bool FaultKind(const std::string& name, SimFault::Kind& kind)
{
    static const struct {
        const char* name;
        SimFault::Kind kind;
    } kKinds[] = {{"hangup", SimFault::Kind::HangUp}, {"mute", SimFault::Kind::Mute},
                  {"flood", SimFault::Kind::Flood},   {"endless", SimFault::Kind::Endless},
                  {"cut", SimFault::Kind::CutTransfer}};
    for (const auto& k : kKinds)
        if (name == k.name) return kind = k.kind, true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    SimFault fault;
    if ((argc != 2 && argc != 4 && argc != 5) || (argc > 2 && !FaultKind(argv[2], fault.kind))) {
        std::fprintf(stderr, "usage: korvsim SCENARIO_FOLDER [hangup|mute|flood|endless|cut COMMAND [BLOCK]]\n");
        return 2;
    }
    CTesterSim sim(argv[1]);
    if (!sim.Ok()) {
        std::fprintf(stderr, "korvsim: %s\n", sim.LoadError().empty() ? "no pseudo-terminal" : sim.LoadError().c_str());
        return 1;
    }
    if (std::filesystem::exists(std::filesystem::path(argv[1]) / "catalog.txt")) {
        SimTorVikPro memory;
        std::string error;
        if (!LoadTorVikPro(argv[1], memory, error)) {
            std::fprintf(stderr, "korvsim: %s\n", error.c_str());
            return 1;
        }
        InstallTorVikPro(sim, std::move(memory));
    }
    if (argc > 2) {
        fault.command = argv[3];
        if (argc == 5) fault.block = std::atoi(argv[4]);
        sim.AddFault(fault);
    }
    sim.Start();
    std::printf("%s\n", sim.DevicePath().c_str());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    sim.Stop();
    std::fputs(sim.Transcript().c_str(), stderr);
    return 0;
}
