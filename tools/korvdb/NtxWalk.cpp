/*
 * Reads an NTX index's header page, then walks its B-tree from the root, collecting each key with
 * its record number in key order, and then follows the free list. WalkNtx checks the signature and
 * key size and copies the expression and unique flag. It then hands the open file, its size and
 * the output to a walker. Walk must run before WalkFreeList, because the free list is checked
 * against the tree pages Walk recorded. The first fault stops everything and comes back as text;
 * an empty text means the whole file passed.
 */
#include "NtxWalk.h"

#include <cstring>
#include <set>

#include "platform/xbase/File.h"

namespace {

// Layout of the header and pages, as every NTX reader knows it.
constexpr std::size_t kPageSize = 1024;
// Byte offsets of the header fields inside page 0.
constexpr std::size_t kHdrRoot = 4;
constexpr std::size_t kHdrFreePage = 8;
constexpr std::size_t kHdrKeySize = 14;
constexpr std::size_t kHdrMaxItems = 18;
constexpr std::size_t kHdrExpression = 22;
constexpr std::size_t kExpressionSize = 256;
constexpr std::size_t kHdrUnique = 278;
// Bounds the recursion of Walk, so a deep or corrupt tree fails with a message instead of
// exhausting the stack.
constexpr int kMaxDepth = 32;

std::uint16_t U16(const std::string& b, std::size_t at)
{
    // Little-endian: the byte at `at` is the low one.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t U32(const std::string& b, std::size_t at)
{
    return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

class CWalker {
public:
    CWalker(const xbase::CFile& file, std::uint64_t size, NtxContents& out) : m_file(file), m_size(size), m_out(out) {}

    // Pages are read one at a time as the tree reaches them: a giant file costs only its tree.
    std::string Walk(std::uint32_t offset, int depth)
    {
        if (depth > kMaxDepth) return "too many levels";
        // Offset 0 is the header page, so it can never be a tree page; a child of 0 means "no
        // child" and is skipped before recursing.
        if (offset == 0 || offset % kPageSize != 0 || std::uint64_t{offset} + kPageSize > m_size)
            return "page offset " + std::to_string(offset) + " outside the file";
        // Catches loops and pages shared by two parents; m_seen later also keeps tree pages out of
        // the free list.
        if (!m_seen.insert(offset).second) return "page " + std::to_string(offset) + " reached twice";
        std::string page(kPageSize, '\0');
        if (Status st = m_file.ReadExact(offset, page.data(), page.size()); !st.ok()) return st.message();
        const std::uint16_t count = U16(page, 0);
        // Each item holds a 4-byte child offset, a 4-byte record number, then the key; with
        // keySize 10 an item is 18 bytes.
        const std::size_t itemSize = 8u + m_out.keySize;
        // A page with count keys stores count+1 item offsets after its 2-byte count, so count 3
        // reads offsets at bytes 2 to 9.
        if (count > m_maxItems || 2u + 2u * (count + 1u) > kPageSize)
            return "page " + std::to_string(offset) + " holds too many keys";
        // In-order: each child subtree comes before its own key; the extra last item carries only
        // the rightmost child.
        for (std::size_t i = 0; i <= count; ++i) {
            const std::uint16_t at = U16(page, 2 + 2 * i);
            if (at + itemSize > kPageSize) return "item offset outside page " + std::to_string(offset);
            const std::uint32_t child = U32(page, at);
            if (child != 0)
                if (std::string e = Walk(child, depth + 1); !e.empty()) return e;
            if (i < count) m_out.entries.push_back({page.substr(at + 8, m_out.keySize), U32(page, at + 4)});
        }
        return {};
    }

    // After Walk: every page of the free list inside the file, once, and none of the tree's.
    std::string WalkFreeList(std::uint32_t offset)
    {
        std::set<std::uint32_t> free;
        for (; offset != 0;) {
            if (offset % kPageSize != 0 || std::uint64_t{offset} + kPageSize > m_size)
                return "free page " + std::to_string(offset) + " outside the file";
            if (m_seen.count(offset)) return "free page " + std::to_string(offset) + " is also a page of the tree";
            if (!free.insert(offset).second) return "the free list reaches page " + std::to_string(offset) + " twice";
            std::string page(kPageSize, '\0');
            if (Status st = m_file.ReadExact(offset, page.data(), page.size()); !st.ok()) return st.message();
            // Only the child field is read, so only 4 bytes must fit inside the page.
            const std::uint16_t at = U16(page, 2);  // the next free page is item 0's child
            if (at + 4u > kPageSize) return "item offset outside free page " + std::to_string(offset);
            offset = U32(page, at);
        }
        return {};
    }

    // Set by WalkNtx from the header before Walk runs; a page counting more keys than this fails.
    std::uint16_t m_maxItems = 0;

private:
    const xbase::CFile& m_file;
    std::uint64_t m_size;
    NtxContents& m_out;
    std::set<std::uint32_t> m_seen;
};

}  // namespace

std::string WalkNtx(const std::string& path, NtxContents& out)
{
    // Clears any earlier contents, so on failure `out` holds only what was read before the fault.
    out = {};
    xbase::CFile ntx;
    if (Status st = ntx.Open(path); !st.ok()) return "cannot be opened: " + st.message();
    Result<std::uint64_t> size = ntx.Size();
    if (!size.ok()) return size.status().message();
    if (*size < kPageSize) return "shorter than its header";
    std::string file(kPageSize, '\0');  // the header page
    if (Status st = ntx.ReadExact(0, file.data(), file.size()); !st.ok()) return st.message();
    if (const std::uint16_t signature = U16(file, 0); signature != 6 && signature != 3)
        return "signature " + std::to_string(signature) + " is not an NTX file's";
    const std::string expr = file.substr(kHdrExpression, kExpressionSize);
    // The expression ends at its first NUL within the 256 bytes.
    out.expression = expr.substr(0, expr.find('\0'));
    out.keySize = U16(file, kHdrKeySize);
    out.unique = file[kHdrUnique] != 0;
    // One item plus its 2-byte offset must fit in a page.
    if (out.keySize == 0 || 8u + out.keySize + 2 > kPageSize) return "bad key size";
    CWalker walker(ntx, *size, out);
    walker.m_maxItems = U16(file, kHdrMaxItems);
    if (std::string e = walker.Walk(U32(file, kHdrRoot), 0); !e.empty()) return e;
    return walker.WalkFreeList(U32(file, kHdrFreePage));
}
