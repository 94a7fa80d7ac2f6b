// korvsim SCENARIO_FOLDER: plays the scenario's tester on a pseudo-terminal for manual runs.
// Prints the device path to open, serves until standard input closes, then prints the
// transcript of both directions. A folder with a catalog.txt plays a TORVIK PRO.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "sim/TesterSim.h"
#include "sim/TorVikProSim.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvsim SCENARIO_FOLDER\n");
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
