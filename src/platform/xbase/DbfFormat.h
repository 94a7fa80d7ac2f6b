// Byte layout of a dBASE III+ table file (.dbf), shared by its reader and writer. All integers
// are little-endian.
//
// | offset | size | meaning                                                          |
// |--------|------|------------------------------------------------------------------|
// | 0      | 1    | version: 0x03 plain, 0x83 with a dBASE III memo file             |
// | 1      | 3    | date of last update: YY (year - 1900), MM, DD                    |
// | 4      | 4    | record count                                                     |
// | 8      | 2    | header length = 32 + 32 x fields + 1                             |
// | 10     | 2    | record length = 1 (deletion flag) + sum of field widths          |
// | 12     | 17   | zero                                                             |
// | 29     | 1    | language driver (code page byte)                                 |
// | 30     | 2    | zero                                                             |
// | 32     | 32n  | field descriptors (below)                                        |
// | hl - 1 | 1    | 0x0D terminator                                                  |
//
// Field descriptor: name (11 bytes, NUL-padded), type, 4 reserved, width, decimals, 14 reserved.
// Records follow the header, each led by the deletion flag (' ' live, '*' deleted); a 0x1A
// byte follows the last record (tolerated missing on read).
#pragma once
#include <cstddef>
#include <cstdint>

namespace xbase {

inline constexpr std::uint8_t kDbfVersionPlain = 0x03;
inline constexpr std::uint8_t kDbfVersionMemo = 0x83;

inline constexpr std::size_t kHdrVersion = 0;
inline constexpr std::size_t kHdrDate = 1;
inline constexpr std::size_t kHdrRecordCount = 4;
inline constexpr std::size_t kHdrHeaderLength = 8;
inline constexpr std::size_t kHdrRecordLength = 10;
inline constexpr std::size_t kHdrDriver = 29;
inline constexpr std::size_t kHdrSize = 32;

inline constexpr std::size_t kFieldDescSize = 32;
inline constexpr std::size_t kFieldName = 0;
inline constexpr std::size_t kFieldNameSize = 11;
inline constexpr std::size_t kFieldType = 11;
inline constexpr std::size_t kFieldWidth = 16;
inline constexpr std::size_t kFieldDecimals = 17;

inline constexpr std::uint8_t kHeaderTerminator = 0x0D;
inline constexpr std::uint8_t kEndOfFile = 0x1A;
inline constexpr char kLiveFlag = ' ';
inline constexpr char kDeletedFlag = '*';

inline constexpr std::size_t kMaxFields = 255;   // keeps the header length within 16 bits
inline constexpr std::size_t kMaxFieldNameLength = 10;
inline constexpr std::size_t kDateWidth = 8;     // CCYYMMDD
inline constexpr std::size_t kMemoWidth = 10;    // block number, right-aligned

}  // namespace xbase
