// Reading an NTX header, checking a whole file's tree, and writing a whole NTX file from the
// keys of a table. Layout in NtxFormat.h. The header and tree functions work on bytes, so they
// are fuzzed and tested without files.
#pragma once
#include <cstdint>
#include <functional>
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
    std::uint32_t freePage = 0; // file offset of the first free page, 0 when none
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

// The keys of one tag, gathered from a table row by row and then put in tree order: by key
// bytes, then record number. Each entry takes the key size and four bytes, and four more for
// the order, so that a table of millions of rows is sorted in one compact array.
class CNtxKeyList {
public:
    explicit CNtxKeyList(std::uint16_t keySize) : m_keySize(keySize) {}
    // `key` holds exactly the key size in bytes.
    void Add(std::string_view key, std::uint32_t recno);
    // Puts the entries in order; in a unique list a repeated key keeps only its first row by
    // record number, as Clipper builds a unique index. The record numbers left out, in key order.
    std::vector<std::uint32_t> Sort(bool unique);
    std::size_t Size() const { return m_order.size(); }
    std::string_view Key(std::size_t i) const;
    std::uint32_t Recno(std::size_t i) const;

private:
    const char* Entry(std::uint32_t index) const { return m_bytes.data() + std::size_t{index} * (m_keySize + 4u); }

    std::uint16_t m_keySize;
    std::vector<char> m_bytes;  // key bytes and record number per entry, in the order added
    std::vector<std::uint32_t> m_order;
};

struct NtxImageInfo {
    std::string expression;
    std::string tagName;
    std::uint16_t keySize = 0;
    bool unique = false;
    std::uint16_t version = 1;
    bool hasSyncMark = false;  // written only for a table whose state on disk is final
    NtxSyncMark sync;
};

// Receives a file's bytes at their offsets: the tree's pages in rising order from page 1 on,
// then the header page at 0.
using NtxSink = std::function<Status(std::uint64_t offset, std::string_view bytes)>;

// A balanced tree of these keys (in order): every leaf at one depth, every page but the root
// at least half full; children are written before their parent, so the root is the last page.
[[nodiscard]] Status WriteNtxTree(const NtxImageInfo& info, const CNtxKeyList& keys, const NtxSink& sink);
// The same tree as one image in memory (small files, tests).
std::string BuildNtxImage(const NtxImageInfo& info, const CNtxKeyList& keys);
// The same tree written to a new file beside `path`, synced and renamed over it.
[[nodiscard]] Status WriteNtxFile(const std::string& path, const NtxImageInfo& info, const CNtxKeyList& keys);

// The header page for a tree whose root page is at `root`.
std::string BuildNtxHeader(const NtxImageInfo& info, std::uint32_t root, std::uint32_t freePage);
// Writes the sync mark into a header page image, or wipes it.
void PutNtxSyncMark(std::string& page, const NtxSyncMark* mark);

}  // namespace xbase
