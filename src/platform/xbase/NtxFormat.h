// Byte layout of a Clipper NTX index file (one tag, 1,024-byte pages). All integers are
// little-endian.
//
// Header page (page 0):
// | offset | size | meaning                                                      |
// |--------|------|--------------------------------------------------------------|
// | 0      | 2    | signature 0x0006 (0x0003 in old files)                       |
// | 2      | 2    | version counter, incremented on every change                 |
// | 4      | 4    | file offset of the root page                                 |
// | 8      | 4    | file offset of the first free page (0 when none)             |
// | 12     | 2    | item size = key size + 8                                     |
// | 14     | 2    | key size                                                     |
// | 16     | 2    | key decimals (0)                                             |
// | 18     | 2    | max items per page                                           |
// | 20     | 2    | half page = max items / 2                                    |
// | 22     | 256  | key expression, NUL-terminated                               |
// | 278    | 1    | unique flag                                                  |
// | 280    | 1    | descending flag (written 0; 1 is refused)                    |
// | 282    | 256  | FOR expression (written empty; a non-empty one is refused)   |
// | 538    | 12   | tag name                                                     |
// | 992    | 32   | this engine's sync mark (below); other tools leave it alone  |
//
// Other pages: u16 key count; u16 offsets[max items + 1], the offsets within the page of the
// items in key order; then the items, each u32 child page offset (0 in a leaf), u32 record
// number and the key bytes. The item at offsets[count] carries only the right-most child.
// An in-order walk emits child(0), key(0), child(1), ..., key(count - 1), child(count); all
// leaves are at one depth. Keys compare as unsigned bytes, ascending.
//
// Free pages form a list from the header's first free page, each page holding the next one in
// the child of its first item and no keys, as Clipper chains them.
//
// Sync mark: "KVSYNC1" and a NUL, the table's record count (u32), its file size (u64) and
// modification time in nanoseconds (u64), written with the header at each flush that leaves
// the file in step with the table. It is wiped before the first change after a flush, so a
// table left by a killed process has no valid mark and its NTX files are rebuilt.
#pragma once
#include <cstddef>
#include <cstdint>

namespace xbase {

inline constexpr std::size_t kNtxPageSize = 1024;
inline constexpr std::uint16_t kNtxSignature = 0x0006;
inline constexpr std::uint16_t kNtxSignatureOld = 0x0003;

inline constexpr std::size_t kNtxSig = 0;
inline constexpr std::size_t kNtxVersion = 2;
inline constexpr std::size_t kNtxRoot = 4;
inline constexpr std::size_t kNtxFreePage = 8;
inline constexpr std::size_t kNtxItemSize = 12;
inline constexpr std::size_t kNtxKeySize = 14;
inline constexpr std::size_t kNtxKeyDecimals = 16;
inline constexpr std::size_t kNtxMaxItems = 18;
inline constexpr std::size_t kNtxHalfPage = 20;
inline constexpr std::size_t kNtxExpression = 22;
inline constexpr std::size_t kNtxExpressionSize = 256;
inline constexpr std::size_t kNtxUnique = 278;
inline constexpr std::size_t kNtxDescending = 280;
inline constexpr std::size_t kNtxFor = 282;
inline constexpr std::size_t kNtxForSize = 256;
inline constexpr std::size_t kNtxTagName = 538;
inline constexpr std::size_t kNtxTagNameSize = 12;

inline constexpr std::size_t kNtxSyncMark = 992;
inline constexpr char kNtxSyncMagic[8] = {'K', 'V', 'S', 'Y', 'N', 'C', '1', '\0'};
inline constexpr std::size_t kNtxSyncRecords = kNtxSyncMark + 8;
inline constexpr std::size_t kNtxSyncSize = kNtxSyncMark + 12;
inline constexpr std::size_t kNtxSyncTime = kNtxSyncMark + 20;

inline constexpr std::size_t kNtxItemChild = 0;
inline constexpr std::size_t kNtxItemRecno = 4;
inline constexpr std::size_t kNtxItemKey = 8;

// Longest key a page can hold with at least two items.
inline constexpr std::size_t kNtxMaxKeySize = 250;
// Deeper trees than this mean a damaged file (58 keys a page give 10^17 keys at 10 levels).
inline constexpr int kNtxMaxDepth = 16;

// Max items per page = (1022 / (key size + 10)) - 1, rounded down to an even number.
constexpr std::uint16_t NtxMaxItems(std::size_t keySize)
{
    std::size_t n = 1022 / (keySize + 10) - 1;
    return static_cast<std::uint16_t>(n & ~std::size_t{1});
}
static_assert(NtxMaxItems(7) == 58 && NtxMaxItems(32) == 22 && NtxMaxItems(64) == 12);

}  // namespace xbase
