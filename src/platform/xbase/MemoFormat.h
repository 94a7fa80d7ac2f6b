// Byte layout of a dBASE III memo file (.dbt) as Clipper writes it.
//
// - 512-byte blocks. Block 0 holds the next free block number (u32, little-endian) at offset 0,
//   and 0x03 (the dBASE III mark) at offset 16.
// - Each memo starts on a block boundary and ends with 0x1A 0x1A; a reader also accepts a single
//   0x1A. A memo whose first byte is 0x1A is empty. The format sets no length limit.
// - An update appends a new memo at the end; memo compress rewrites the live memos anew.
#pragma once
#include <cstddef>
#include <cstdint>

namespace xbase {

inline constexpr std::size_t kMemoBlockSize = 512;
inline constexpr std::size_t kMemoNextFree = 0;
inline constexpr std::size_t kMemoVersionMark = 16;
inline constexpr std::uint8_t kMemoVersion3 = 0x03;
inline constexpr char kMemoEnd = 0x1A;
// A reader gives up on a memo longer than this: far above any note the program writes, low
// enough that a memo without its end mark cannot take minutes or a gigabyte.
inline constexpr std::size_t kMemoReadLimit = std::size_t{16} << 20;

}  // namespace xbase
