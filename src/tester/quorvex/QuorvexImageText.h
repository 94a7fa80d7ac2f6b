// The texts a QUORVEX tester sends on the text protocol, written instead from its memory
// images so that the text protocol's parsers read them: the job list, a job's catalogue lines
// and one test's transfer text. Lines end in a line feed; text fields stay the tester's bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "database/StringHelpers.h"
#include "tester/quorvex/QuorvexImage.h"
#include "tester/quorvex/QuorvexLimits.h"

class CErrorList;

namespace quorvex {

// What one test's text is written with besides its records.
struct TextSettings {
    std::string model;       // the tester's model name: its tolerances and curve points
    FrequencyPlan plan;      // that model's
    int marginMarkFlag = 1;  // 0: no result is written as marginal (the tester's answer to "SSS")
};

// The test being written: its working record, unpacked and decoded, and its test cable.
struct ImageTest {
    WorkRecord work;
    TestCable cable{};
};

// The job list of the active jobs in chain order, into the emptied file: its length.
int WriteJobListText(std::span<const std::uint8_t> image, MemoryFile& file);
// Appends the catalogue lines of the job's active tests; true when the job holds a test not
// left out of the catalogue.
bool WriteCatalogLine(const Images& images, std::size_t job, MemoryFile& file);
// The line of one test record (none for a deleted one); false when the test is left out of
// the catalogue.
bool WriteCatalogEntry(const Images& images, std::size_t test, MemoryFile& file);
// Appends the transfer text of the test after making its test cable. A test whose cable code
// selects no record is written with an all-zero cable record (no limits, no margin marks) and
// named on `errors`.
void WriteTestText(MemoryFile& file, ImageTest& test, const Images& images, const TextSettings& settings,
                   CErrorList& errors);
// The cable lines 5 to 8, then one line per section flag 0 to 14 that is set.
void WriteMeasurementLines(MemoryFile& file, ImageTest& test, const TextSettings& settings);
void WriteCableLines(MemoryFile& file, const TestCable& cable, const std::string& model);
// The near-end pin text, the far-end fault text and the split pair's number (0: none).
void DecodeWiremap(ImageTest& test, const FrequencyPlan& plan, std::string& pins, std::string& faults, int& splitPair);
// The split pair as pair indexes 0-3: the one the tester found, else one whose NEXT lies far
// below its limit at both ends (remembered in the working record).
bool DetectSplitPair(ImageTest& test, const FrequencyPlan& plan, int& first, int& second);
// The value right-aligned in `width` with a decimal point before its last digit.
void FormatTenths(long value, int width, std::string& out);
// '*' for an item within its margin's tolerance, else ' '. `set` is the end or the set.
char MarginMark(const ImageTest& test, const TextSettings& settings, std::uint16_t flag, int item, int set);
// '*' when some item is marked and no unmarked item failed before it.
char TestMarginMark(const ImageTest& test, const TextSettings& settings, std::uint16_t flags);
// The result bits of the measurement's end or set; bit n is item n's failure.
std::uint16_t ResultBits(const WorkRecord& work, std::uint16_t flag, int set);
// Shorter than 5 m, judged by the test cable's type.
bool IsShortLength(const TestCable& cable, std::int16_t length);

}  // namespace quorvex
