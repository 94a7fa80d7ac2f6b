// The QUORVEX test lists: a listed test, the fields of one catalogue line, and the rules that
// decide what becomes of a line. Functions of the line and the upload mode only.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tester/Instrument.h"

// One test the tester listed for transfer.
struct ListedTest {
    std::string job;    // the tester job that holds it
    std::string name;   // its name on the tester
    std::string cable;  // its cable name; "CUSTOM" when the tester gave none
    std::string date;   // CCYYMMDD
    std::string time;   // as the tester gave it
    // On the memory-image road: the job record and the test record it was listed from, so
    // that the transfer decodes exactly that test (names repeat, deleted tests keep theirs).
    std::optional<std::size_t> jobRecord = std::nullopt;
    std::optional<std::size_t> testRecord = std::nullopt;
};

namespace quorvex {

// A catalogue line's test and result letter.
struct CatalogueEntry {
    ListedTest test;
    std::string letter;
    bool deleted = false;
};

// Nothing for a line that names no test (fewer than six fields, or an empty name, date, time
// or result letter). The job is left to the caller.
std::optional<CatalogueEntry> ReadCatalogueFields(const std::vector<std::string>& fields);

// Whether the upload mode keeps a test of this result letter (ignoring case).
bool KeptByMode(const std::string& letter, UploadMode mode);

// A name that can stand in a command: a comma would shift its fields, a control character
// could end it early.
bool IsFitForCommand(const std::string& name);

// What becomes of a catalogue line on the text road.
enum class LineFate {
    BadName,  // its name cannot be sent back in a transfer command
    Dropped,  // the mode leaves it out
    Deleted,  // kept by the mode, but deleted on the tester
    Listed,   // offered for transfer
};
// The fate of the first rule that holds, in the order above.
LineFate FateOf(const CatalogueEntry& entry, UploadMode mode);

}  // namespace quorvex
