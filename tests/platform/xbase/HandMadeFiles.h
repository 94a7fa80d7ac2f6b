// Small table and index files written byte by byte from the format descriptions (never by the
// engine), for tests that damage one value at a named offset.
#pragma once
#include <string>

namespace xbase_test {

// "T.dbf": fields NAME C(5) and DAY D, driver 0x03, two rows ("Ann  " 19991231, deleted
// "Bob  " with a blank date), then the 0x1A end mark. 32 + 2 x 32 + 1 = 97 header bytes.
std::string HandMadeTable();
inline constexpr std::size_t kHandMadeHeaderLength = 97;
inline constexpr std::size_t kHandMadeRecordLength = 14;

// "T.NTX" over NAME: one leaf page holding "Ann  " (row 1) and "Bob  " (row 2).
std::string HandMadeIndex();

}  // namespace xbase_test
