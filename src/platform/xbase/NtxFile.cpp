/*
 * Reads and checks NTX index files, and writes new ones. ParseNtxHeader validates a header page
 * against the file size, and CheckNtxTree walks the tree under it, checking page offsets, item
 * layout, equal leaf depth and key order. To write, keys are added to a CNtxKeyList in record
 * order and sorted, with duplicates dropped for unique tags. WriteNtxTree then has CTreeWriter
 * emit a balanced tree to a sink at rising offsets from the second page, with the header written
 * last at offset 0. BuildNtxImage gathers the pages in memory, and WriteNtxFile streams them to a
 * temporary file that replaces the target only on success.
 */
#include "platform/xbase/NtxFile.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include <unistd.h>

#include "platform/Durability.h"
#include "platform/xbase/File.h"
#include "platform/xbase/NtxFormat.h"
#include "platform/xbase/NtxPage.h"

namespace xbase {

namespace {

// Returns the text up to the first NUL, or the whole field when it holds none.
std::string CString(std::string_view field) { return std::string(field.substr(0, std::min(field.find('\0'), field.size()))); }

// Writes the pages of a tree in file order. Keys [first, first + count) go into a subtree of
// `height` levels (1 = a leaf); its children are written before it.
class CTreeWriter {
public:
    // Keeps references to the keys and the sink, so both must outlive the writer.
    CTreeWriter(const CNtxKeyList& keys, std::uint16_t keySize, const NtxSink& sink)
        : m_keys(keys), m_geometry(NtxGeometry::ForKeySize(keySize)), m_sink(sink)
    {
    }

    // Keys a subtree of `height` levels holds at most: (M + 1)^height - 1, saturating.
    std::uint64_t Capacity(int height) const
    {
        // With maxItems 10, height 1 gives 10 keys and height 2 gives 11 * 11 - 1 = 120. The cap
        // at 2^40 keeps the product from overflowing for tall trees.
        std::uint64_t c = 1;
        for (int i = 0; i < height; ++i) c = std::min<std::uint64_t>(c * (m_geometry.maxItems + 1u), std::uint64_t{1} << 40);
        return c - 1;
    }

    // Picks the smallest height whose capacity holds all keys. An empty list gives 1, a single
    // empty leaf.
    int HeightFor(std::size_t count) const
    {
        int h = 1;
        while (Capacity(h) < count) ++h;
        return h;
    }

    // The subtree's root page offset, or 0 after a failed write (in `m_status`).
    std::uint32_t Build(std::size_t first, std::size_t count, int height)
    {
        std::vector<std::uint32_t> children;
        std::vector<std::size_t> separators;  // entries of m_keys
        // A leaf takes every key as an entry and has count + 1 null child pointers.
        if (height == 1) {
            assert(count <= m_geometry.maxItems);
            for (std::size_t i = 0; i < count; ++i) separators.push_back(first + i);
            children.assign(count + 1, 0);
        } else {
            const std::uint64_t childCapacity = Capacity(height - 1);
            // A branch with c children of capacity k holds at most c * (k + 1) - 1 keys, so c is
            // the least number that fits. With maxItems 10 at height 2, 11 keys give c = 22 / 11 =
            // 2, and 120 keys give 131 / 11 = 11.
            std::size_t c = static_cast<std::size_t>((count + 1 + childCapacity) / (childCapacity + 1));
            c = std::max<std::size_t>(c, 2);
            // The first c - 1 positions between children become separators, and the rest of the
            // keys are shared out evenly, with the first `extra` children taking one more. For 11
            // keys in 2 children, 10 remain, so each child takes 5.
            const std::size_t inChildren = count - (c - 1);
            const std::size_t base = inChildren / c;
            const std::size_t extra = inChildren % c;
            assert(base >= 1);
            std::size_t pos = first;
            // Children are built before this page, so each child's offset is lower than its
            // parent's and the sink sees pages in rising order, the root last.
            for (std::size_t i = 0; i < c && m_status.ok(); ++i) {
                const std::size_t n = base + (i < extra ? 1 : 0);
                children.push_back(Build(pos, n, height - 1));
                pos += n;
                // The key right after each child's range becomes the separator, which keeps keys
                // in order from left to right.
                if (i + 1 < c) separators.push_back(pos++);
            }
        }
        // A failed child write stops the whole build, and the parent page is not written.
        if (!m_status.ok()) return 0;
        std::string page(kNtxPageSize, '\0');
        CNtxPage view(page.data(), m_geometry);
        view.Init();
        for (std::size_t i = 0; i < separators.size(); ++i) {
            view.SetChild(static_cast<int>(i), children[i]);
            view.SetEntry(static_cast<int>(i), m_keys.Recno(separators[i]), m_keys.Key(separators[i]));
        }
        // A page has one child pointer more than it has entries; the last pointer goes in the slot
        // after the final separator.
        view.SetChild(static_cast<int>(separators.size()), children.back());
        view.SetCount(static_cast<std::uint16_t>(separators.size()));
        // Checked before the offset is taken, so no page whose offset would not fit in four bytes
        // reaches the sink.
        if (m_next > 0xFFFFFFFFull - kNtxPageSize) {  // page offsets are four bytes in the format
            m_status = Status::Range("the index file would pass 4 GB");
            return 0;
        }
        const std::uint32_t offset = static_cast<std::uint32_t>(m_next);
        m_next += kNtxPageSize;
        // The sink's status becomes the writer's, and the loop above reads it to stop building
        // further children.
        m_status = m_sink(offset, page);
        return offset;
    }

    const Status& status() const { return m_status; }

private:
    const CNtxKeyList& m_keys;
    NtxGeometry m_geometry;
    const NtxSink& m_sink;
    // Offset 0 is kept for the header page, which WriteNtxTree writes after the tree.
    std::uint64_t m_next = kNtxPageSize;
    Status m_status;
};

}  // namespace

Result<NtxHeader> ParseNtxHeader(std::string_view page, std::uint64_t fileSize)
{
    if (page.size() < kNtxPageSize) return Status::BadFormat("shorter than an index header page");
    const char* p = page.data();
    const std::uint16_t signature = GetU16(p + kNtxSig);
    if (signature != kNtxSignature && signature != kNtxSignatureOld)
        return Status::BadFormat("signature " + std::to_string(signature) + " is not an NTX index");
    NtxHeader h;
    h.version = GetU16(p + kNtxVersion);
    h.root = GetU32(p + kNtxRoot);
    h.freePage = GetU32(p + kNtxFreePage);
    h.keySize = GetU16(p + kNtxKeySize);
    h.maxItems = GetU16(p + kNtxMaxItems);
    const std::uint16_t itemSize = GetU16(p + kNtxItemSize);
    if (h.keySize == 0 || h.keySize > kNtxMaxKeySize) return Status::BadFormat("key size " + std::to_string(h.keySize));
    // Each item is the key plus eight bytes; any other item size is refused.
    if (itemSize != h.keySize + 8) return Status::BadFormat("item size " + std::to_string(itemSize) + " does not fit the key size");
    // A page holds a 2-byte count, maxItems + 1 two-byte item offsets and maxItems + 1 items, and
    // all of that must fit in one page. Fewer than two items per page is refused.
    if (h.maxItems < 2 || 2 + 2 * (h.maxItems + 1u) + (h.maxItems + 1u) * itemSize > kNtxPageSize)
        return Status::BadFormat("max items " + std::to_string(h.maxItems) + " do not fit a page");
    if (GetU16(p + kNtxKeyDecimals) != 0) return Status::Unsupported("numeric keys with decimals");
    // The root must be page-aligned, lie past the header and leave a whole page before the end of
    // the file. The min keeps the subtraction from wrapping, so a file shorter than a page rejects
    // every root.
    if (h.root < kNtxPageSize || h.root % kNtxPageSize != 0 || h.root > fileSize - std::min<std::uint64_t>(fileSize, kNtxPageSize))
        return Status::BadFormat("root page offset " + std::to_string(h.root) + " is outside the file");
    // Zero means there is no free page; any other value must meet the same bounds as the root.
    if (h.freePage != 0 && (h.freePage < kNtxPageSize || h.freePage % kNtxPageSize != 0 ||
                            h.freePage > fileSize - std::min<std::uint64_t>(fileSize, kNtxPageSize)))
        return Status::BadFormat("free page offset " + std::to_string(h.freePage) + " is outside the file");
    std::string_view expr = page.substr(kNtxExpression, kNtxExpressionSize);
    // A field filled to its end with no NUL is refused rather than read as a full-length string.
    if (expr.find('\0') == std::string_view::npos) return Status::BadFormat("key expression is not terminated");
    h.expression = CString(expr);
    if (h.expression.empty()) return Status::BadFormat("no key expression");
    h.unique = p[kNtxUnique] != 0;
    if (p[kNtxDescending] != 0) return Status::Unsupported("descending order");
    if (p[kNtxFor] != '\0') return Status::Unsupported("a FOR condition");
    h.tagName = CString(page.substr(kNtxTagName, kNtxTagNameSize));
    // The sync fields are read only when the magic bytes are present; otherwise hasSyncMark keeps
    // its default.
    if (std::memcmp(p + kNtxSyncMark, kNtxSyncMagic, sizeof kNtxSyncMagic) == 0) {
        h.hasSyncMark = true;
        h.sync.recordCount = GetU32(p + kNtxSyncRecords);
        h.sync.tableSize = GetU64(p + kNtxSyncSize);
        h.sync.tableModifiedNs = GetU64(p + kNtxSyncTime);
    }
    return h;
}

namespace {

// Depth-first walk with an explicit check of every offset; a page reached twice stops it, so a
// damaged file with a cycle is reported rather than looped over.
class CTreeChecker {
public:
    // Keeps one flag per whole page of the image, indexed by page offset divided by the page size.
    CTreeChecker(std::string_view image, const NtxHeader& header)
        : m_image(image), m_keySize(header.keySize), m_itemSize(header.keySize + 8u), m_maxItems(header.maxItems),
          m_seen(image.size() / kNtxPageSize, false)
    {
    }

    Status Walk(std::uint32_t pageOffset, int depth)
    {
        if (depth > kNtxMaxDepth) return Fail("more than " + std::to_string(kNtxMaxDepth) + " levels");
        // A page must be aligned, must not be the header and must lie wholly within the image.
        if (pageOffset < kNtxPageSize || pageOffset % kNtxPageSize != 0 || pageOffset + kNtxPageSize > m_image.size())
            return Fail("page offset " + std::to_string(pageOffset) + " is outside the file");
        if (m_seen[pageOffset / kNtxPageSize]) return Fail("page " + std::to_string(pageOffset) + " is reached twice");
        m_seen[pageOffset / kNtxPageSize] = true;
        const char* page = m_image.data() + pageOffset;
        const std::uint16_t count = GetU16(page);
        if (count > m_maxItems) return Fail("page " + std::to_string(pageOffset) + " holds too many keys");
        const std::size_t itemsStart = 2 + 2 * (m_maxItems + 1u);
        bool leaf = true, branch = true;
        // All count + 1 item slots are checked, including the last, which carries only a child
        // pointer.
        for (std::size_t i = 0; i <= count; ++i) {
            const std::uint16_t at = GetU16(page + 2 + 2 * i);
            if (at < itemsStart || at + m_itemSize > kNtxPageSize)
                return Fail("item offset " + std::to_string(at) + " is outside page " + std::to_string(pageOffset));
            const bool hasChild = GetU32(page + at + kNtxItemChild) != 0;
            leaf = leaf && !hasChild;
            branch = branch && hasChild;
        }
        // Each page must hold either all leaf items, with no child pointers, or all branch items.
        if (!leaf && !branch) return Fail("page " + std::to_string(pageOffset) + " mixes leaf and branch items");
        if (leaf) {
            // The first leaf found fixes the depth that every other leaf must share.
            if (m_leafDepth >= 0 && m_leafDepth != depth) return Fail("leaves lie at different depths");
            m_leafDepth = depth;
        }
        // Walks in order, child i before key i, so keys reach the order check in tree order.
        for (std::size_t i = 0; i <= count; ++i) {
            const char* item = page + GetU16(page + 2 + 2 * i);
            if (branch)
                if (Status st = Walk(GetU32(item + kNtxItemChild), depth + 1); !st.ok()) return st;
            if (i < count) {
                std::string_view key(item + kNtxItemKey, m_keySize);
                // Keys may repeat but must never decrease; the comparison is bytewise over the
                // full key width.
                if (m_keys > 0 && key < m_lastKey) return Fail("keys out of order in page " + std::to_string(pageOffset));
                m_lastKey.assign(key);
                ++m_keys;
            }
        }
        return {};
    }

    std::uint64_t Keys() const { return m_keys; }

private:
    static Status Fail(std::string what) { return Status::BadFormat(std::move(what)); }

    std::string_view m_image;
    std::size_t m_keySize, m_itemSize, m_maxItems;
    std::vector<bool> m_seen;
    int m_leafDepth = -1;
    std::uint64_t m_keys = 0;
    std::string m_lastKey;
};

}  // namespace

Status CheckNtxTree(std::string_view image, const NtxHeader& header, std::uint64_t& keyCount)
{
    CTreeChecker checker(image, header);
    Status st = checker.Walk(header.root, 1);
    // Set even on failure, to the number of keys counted before the walk stopped.
    keyCount = checker.Keys();
    return st;
}

// Packs the key and its record number together, key bytes first and then four bytes of number. The
// key must be exactly the list's key width.
void CNtxKeyList::Add(std::string_view key, std::uint32_t recno)
{
    assert(key.size() == m_keySize);
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + m_keySize + 4);
    std::memcpy(m_bytes.data() + at, key.data(), m_keySize);
    PutU32(m_bytes.data() + at + m_keySize, recno);
    // m_order starts in add order. Sort permutes it and leaves the packed bytes in place.
    m_order.push_back(static_cast<std::uint32_t>(m_order.size()));
}

// i is a position in the current order, so after Sort it names the i-th key in sorted order.
std::string_view CNtxKeyList::Key(std::size_t i) const { return {Entry(m_order[i]), m_keySize}; }

std::uint32_t CNtxKeyList::Recno(std::size_t i) const { return GetU32(Entry(m_order[i]) + m_keySize); }

std::vector<std::uint32_t> CNtxKeyList::Sort(bool unique)
{
    // Rows are added in record order, so equal keys already follow their record numbers: a
    // stable sort by key alone gives the tree's order. Most tables grow in key order anyway.
    const auto less = [this](std::uint32_t a, std::uint32_t b) { return std::memcmp(Entry(a), Entry(b), m_keySize) < 0; };
    // Skips the sort when the keys already arrive in order.
    if (!std::is_sorted(m_order.begin(), m_order.end(), less)) std::stable_sort(m_order.begin(), m_order.end(), less);
    std::vector<std::uint32_t> leftOut;
    if (!unique) return leftOut;
    const auto same = [this](std::uint32_t a, std::uint32_t b) { return std::memcmp(Entry(a), Entry(b), m_keySize) == 0; };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        // Keeps the first of each run of equal keys, which after the stable sort has the lowest
        // record number, and returns the record numbers of the others. Keys A(1), A(4), B(2) keep
        // A(1) and B(2) and return {4}.
        if (kept > 0 && same(m_order[kept - 1], m_order[i]))
            leftOut.push_back(Recno(i));
        else
            m_order[kept++] = m_order[i];
    }
    m_order.resize(kept);
    return leftOut;
}

std::string BuildNtxHeader(const NtxImageInfo& info, std::uint32_t root, std::uint32_t freePage)
{
    assert(info.keySize > 0 && info.keySize <= kNtxMaxKeySize);
    std::string image(kNtxPageSize, '\0');
    char* h = image.data();
    const std::uint16_t maxItems = NtxMaxItems(info.keySize);
    PutU16(h + kNtxSig, kNtxSignature);
    PutU16(h + kNtxVersion, info.version);
    PutU32(h + kNtxRoot, root);
    PutU32(h + kNtxFreePage, freePage);
    PutU16(h + kNtxItemSize, static_cast<std::uint16_t>(info.keySize + 8));
    PutU16(h + kNtxKeySize, info.keySize);
    PutU16(h + kNtxMaxItems, maxItems);
    PutU16(h + kNtxHalfPage, static_cast<std::uint16_t>(maxItems / 2));
    // Copies at most size - 1 bytes into the zeroed page, so the field always keeps the
    // terminating NUL that ParseNtxHeader requires.
    info.expression.copy(h + kNtxExpression, std::min(info.expression.size(), kNtxExpressionSize - 1));
    h[kNtxUnique] = info.unique ? 1 : 0;
    info.tagName.copy(h + kNtxTagName, std::min(info.tagName.size(), kNtxTagNameSize - 1));
    PutNtxSyncMark(image, info.hasSyncMark ? &info.sync : nullptr);
    return image;
}

void PutNtxSyncMark(std::string& page, const NtxSyncMark* mark)
{
    if (page.size() < kNtxPageSize) return;
    // Clears everything from the sync mark to the end of the page, so a null mark removes any
    // earlier one.
    std::memset(page.data() + kNtxSyncMark, 0, kNtxPageSize - kNtxSyncMark);
    if (!mark) return;
    std::memcpy(page.data() + kNtxSyncMark, kNtxSyncMagic, sizeof kNtxSyncMagic);
    PutU32(page.data() + kNtxSyncRecords, mark->recordCount);
    PutU64(page.data() + kNtxSyncSize, mark->tableSize);
    PutU64(page.data() + kNtxSyncTime, mark->tableModifiedNs);
}

Status WriteNtxTree(const NtxImageInfo& info, const CNtxKeyList& keys, const NtxSink& sink)
{
    CTreeWriter writer(keys, info.keySize, sink);
    // An empty list still yields a root, a single empty leaf.
    const std::uint32_t root = writer.Build(0, keys.Size(), writer.HeightFor(keys.Size()));
    if (!writer.status().ok()) return writer.status();
    // The header goes last, after every tree page, with the root offset the build returned and no
    // free page.
    return sink(0, BuildNtxHeader(info, root, 0));
}

std::string BuildNtxImage(const NtxImageInfo& info, const CNtxKeyList& keys)
{
    std::string image(kNtxPageSize, '\0');
    const Status st = WriteNtxTree(info, keys, [&image](std::uint64_t offset, std::string_view bytes) {
        if (image.size() < offset + bytes.size()) image.resize(offset + bytes.size());
        image.replace(offset, bytes.size(), bytes);
        return Status();
    });
    assert(st.ok());
    (void)st;
    return image;
}

Status WriteNtxFile(const std::string& path, const NtxImageInfo& info, const CNtxKeyList& keys)
{
    // All pages go to a temporary file beside the target, and the target is replaced only by
    // PutInPlace after every write has succeeded.
    const std::string temp = durability::TempNameBeside(path);
    CFile file;
    if (Status st = file.Create(temp); !st.ok()) return st;
    // Pages come in rising order: gather them and write in large pieces.
    constexpr std::size_t kBuffer = 256 * 1024;
    std::string buffer;
    std::uint64_t bufferAt = kNtxPageSize;
    auto drain = [&]() -> Status {
        Status st = file.WriteAt(bufferAt, buffer);
        bufferAt += buffer.size();
        buffer.clear();
        return st;
    };
    // Tree pages arrive at consecutive offsets, which the assert below relies on. The header, at
    // offset 0, comes last, so the buffer is drained before the header is written.
    Status st = WriteNtxTree(info, keys, [&](std::uint64_t offset, std::string_view bytes) -> Status {
        if (offset == 0) {
            if (Status drained = drain(); !drained.ok()) return drained;
            return file.WriteAt(0, bytes);
        }
        assert(offset == bufferAt + buffer.size());
        buffer.append(bytes);
        // Writes the buffer out once 256 KiB have gathered, which bounds memory use for large
        // indexes.
        return buffer.size() >= kBuffer ? drain() : Status();
    });
    file.Close();
    if (st.ok()) st = durability::PutInPlace(temp, path);
    // Any failure, including one in PutInPlace, removes the temporary file.
    if (!st.ok()) ::unlink(temp.c_str());
    return st;
}

}  // namespace xbase
