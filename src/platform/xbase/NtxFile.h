// Reading an NTX header and writing a whole NTX file image from keys in order. Layout in
// NtxFormat.h. Pure functions over bytes, so they are fuzzed and tested without files.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace xbase {

// The engine's record of the table state an NTX file was written in step with.
struct NtxSyncMark {
    std::uint32_t recordCount = 0;
    std::uint64_t tableSize = 0;
    std::uint64_t tableModifiedNs = 0;
    bool operator==(const NtxSyncMark&) const = default;
};

struct NtxHeader {
    std::uint16_t version = 0;  // the change counter
    std::uint32_t root = 0;     // file offset of the root page
    std::uint16_t keySize = 0;
    std::uint16_t maxItems = 0;
    std::string expression;
    std::string tagName;
    bool unique = false;
    bool hasSyncMark = false;
    NtxSyncMark sync;
};

// Checks and decodes the header page. `fileSize` is the whole file's size in bytes. BadFormat
// for a wrong signature, sizes that disagree with each other, a root page outside the file or
// off a page boundary, or an unterminated expression; Unsupported for a descending order or a
// FOR condition.
[[nodiscard]] Result<NtxHeader> ParseNtxHeader(std::string_view page, std::uint64_t fileSize);

// Walks the tree of a whole NTX file image whose header parsed as `header`: every page inside the
// file and reached once, item offsets inside their page, at most kNtxMaxDepth levels, every
// leaf at one depth, keys in ascending order. BadFormat names the first fault. `keyCount`
// receives the number of keys.
[[nodiscard]] Status CheckNtxTree(std::string_view image, const NtxHeader& header, std::uint64_t& keyCount);

struct NtxKeyRef {
    const std::string* key;  // keySize bytes
    std::uint32_t recno;
};

struct NtxImageInfo {
    std::string expression;
    std::string tagName;
    std::uint16_t keySize = 0;
    bool unique = false;
    std::uint16_t version = 1;
    NtxSyncMark sync;
};

// The whole file for these keys (already in order): a balanced tree, every leaf at one depth,
// every page but the root at least half full.
std::string BuildNtxImage(const NtxImageInfo& info, const std::vector<NtxKeyRef>& keys);

// Wipes the sync mark in a header page image.
void ClearNtxSyncMark(std::string& page);

}  // namespace xbase
