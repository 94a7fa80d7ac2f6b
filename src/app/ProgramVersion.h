// The program's version as the build states it (the CMake project's name and version), and
// the About box's version line made from it.
#pragma once
#include <string>

struct ProgramVersion {
    std::string fileVersion;
    std::string productVersion;
    std::string productName;
};

// The values the build wrote into its generated header.
ProgramVersion BuiltVersion();

// `label` (string 410), a blank, the file version, " (", the product version and ")"; empty
// values leave their places empty.
std::string AboutVersionLine(const std::string& label, const ProgramVersion& version);
