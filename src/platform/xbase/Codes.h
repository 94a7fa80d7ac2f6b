// Return codes of the engine's calls. They keep the numbers of the xBase engine interface the
// system was designed on, so that the error list's CodeBaseErrorId maps them to messages:
// 0 success, small positive numbers for results that are not failures (end of file, a seek
// that stopped after the key, a refused duplicate), negative numbers for failures.
#pragma once

namespace xbase {

namespace r4 {
inline constexpr int kSuccess = 0;
inline constexpr int kFound = 1;    // not returned by this engine; kept for the numbering
inline constexpr int kAfter = 2;    // seek: stands on the first key greater than the text
inline constexpr int kEof = 3;      // at end of file (after the last row)
inline constexpr int kBof = 4;      // moved before the first row (stands on the first)
inline constexpr int kEntry = 5;    // go: no row with that record number
inline constexpr int kUnique = 20;  // a unique tag already holds the key; nothing was written
inline constexpr int kLocked = 50;  // not returned: no locks are taken
}  // namespace r4

namespace e4 {
inline constexpr int kClose = -10;      // closing a file failed
inline constexpr int kCreate = -20;     // creating a file failed
inline constexpr int kLen = -30;        // the size of a file could not be read
inline constexpr int kOpen = -60;       // a file could not be opened (missing, no access)
inline constexpr int kRead = -70;       // a read failed or came short
inline constexpr int kRemove = -80;     // a file could not be deleted
inline constexpr int kRename = -90;     // a finished new file could not be renamed over the old
inline constexpr int kWrite = -120;     // a write failed (disk full, I/O error)
inline constexpr int kData = -200;      // the file is not a valid dBASE table, or a memo is damaged
inline constexpr int kFieldName = -210; // no field of that name, or a bad name at create
inline constexpr int kFieldType = -220; // a field type or width the engine does not handle
inline constexpr int kRecordLen = -230; // record length does not agree with the fields
inline constexpr int kIndex = -310;     // the file is not a valid NTX index (or it is damaged)
inline constexpr int kTagName = -330;   // no tag by that name, or none selected for a seek
inline constexpr int kDataName = -420;  // a key expression names a field the table lacks
inline constexpr int kUnrecFunction = -470;  // a key expression beyond field, UPPER() and +
inline constexpr int kInfo = -910;      // the call is not valid in the current state (not open)
inline constexpr int kMemory = -920;    // memory ran out
inline constexpr int kParm = -930;      // a bad argument (field index, record number)
}  // namespace e4

}  // namespace xbase
