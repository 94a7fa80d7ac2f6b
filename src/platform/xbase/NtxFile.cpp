#include "platform/xbase/NtxFile.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/xbase/File.h"
#include "platform/xbase/NtxFormat.h"

namespace xbase {

namespace {

std::string CString(std::string_view field) { return std::string(field.substr(0, std::min(field.find('\0'), field.size()))); }

// Writes the pages of a subtree into the image. Keys [first, first + count) go into a subtree
// of `height` levels (1 = a leaf).
class CTreeWriter {
public:
    CTreeWriter(std::string& image, const std::vector<NtxKeyRef>& keys, std::uint16_t keySize)
        : m_image(image), m_keys(keys), m_keySize(keySize), m_itemSize(static_cast<std::uint16_t>(keySize + 8)),
          m_maxItems(NtxMaxItems(keySize))
    {
    }

    // Keys a subtree of `height` levels holds at most: (M + 1)^height - 1, saturating.
    std::uint64_t Capacity(int height) const
    {
        std::uint64_t c = 1;
        for (int i = 0; i < height; ++i) c = std::min<std::uint64_t>(c * (m_maxItems + 1u), std::uint64_t{1} << 40);
        return c - 1;
    }

    int HeightFor(std::size_t count) const
    {
        int h = 1;
        while (Capacity(h) < count) ++h;
        return h;
    }

    std::uint32_t Build(std::size_t first, std::size_t count, int height)
    {
        const std::size_t pageOffset = m_image.size();
        m_image.resize(pageOffset + kNtxPageSize, '\0');
        std::vector<std::uint32_t> children;
        std::vector<std::size_t> separators;  // indexes into m_keys
        if (height == 1) {
            assert(count <= m_maxItems);
            for (std::size_t i = 0; i < count; ++i) separators.push_back(first + i);
            children.assign(count + 1, 0);
        } else {
            const std::uint64_t childCapacity = Capacity(height - 1);
            std::size_t c = static_cast<std::size_t>((count + 1 + childCapacity) / (childCapacity + 1));
            c = std::max<std::size_t>(c, 2);
            const std::size_t inChildren = count - (c - 1);
            const std::size_t base = inChildren / c;
            const std::size_t extra = inChildren % c;
            assert(base >= 1);
            std::size_t pos = first;
            for (std::size_t i = 0; i < c; ++i) {
                const std::size_t n = base + (i < extra ? 1 : 0);
                children.push_back(Build(pos, n, height - 1));
                pos += n;
                if (i + 1 < c) separators.push_back(pos++);
            }
        }
        WritePage(pageOffset, children, separators);
        return static_cast<std::uint32_t>(pageOffset);
    }

private:
    void WritePage(std::size_t pageOffset, const std::vector<std::uint32_t>& children, const std::vector<std::size_t>& separators)
    {
        char* page = m_image.data() + pageOffset;
        PutU16(page, static_cast<std::uint16_t>(separators.size()));
        const std::size_t itemsStart = 2 + 2 * (m_maxItems + 1u);
        for (std::size_t slot = 0; slot <= m_maxItems; ++slot)
            PutU16(page + 2 + 2 * slot, static_cast<std::uint16_t>(itemsStart + slot * m_itemSize));
        for (std::size_t i = 0; i < children.size(); ++i) {
            char* item = page + itemsStart + i * m_itemSize;
            PutU32(item + kNtxItemChild, children[i]);
            if (i < separators.size()) {
                const NtxKeyRef& k = m_keys[separators[i]];
                PutU32(item + kNtxItemRecno, k.recno);
                std::memcpy(item + kNtxItemKey, k.key->data(), m_keySize);
            }
        }
    }

    std::string& m_image;
    const std::vector<NtxKeyRef>& m_keys;
    std::uint16_t m_keySize;
    std::uint16_t m_itemSize;
    std::uint16_t m_maxItems;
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
    h.keySize = GetU16(p + kNtxKeySize);
    h.maxItems = GetU16(p + kNtxMaxItems);
    const std::uint16_t itemSize = GetU16(p + kNtxItemSize);
    if (h.keySize == 0 || h.keySize > kNtxMaxKeySize) return Status::BadFormat("key size " + std::to_string(h.keySize));
    if (itemSize != h.keySize + 8) return Status::BadFormat("item size " + std::to_string(itemSize) + " does not fit the key size");
    if (h.maxItems < 2 || 2 + 2 * (h.maxItems + 1u) + (h.maxItems + 1u) * itemSize > kNtxPageSize)
        return Status::BadFormat("max items " + std::to_string(h.maxItems) + " do not fit a page");
    if (GetU16(p + kNtxKeyDecimals) != 0) return Status::Unsupported("numeric keys with decimals");
    if (h.root < kNtxPageSize || h.root % kNtxPageSize != 0 || h.root > fileSize - std::min<std::uint64_t>(fileSize, kNtxPageSize))
        return Status::BadFormat("root page offset " + std::to_string(h.root) + " is outside the file");
    std::string_view expr = page.substr(kNtxExpression, kNtxExpressionSize);
    if (expr.find('\0') == std::string_view::npos) return Status::BadFormat("key expression is not terminated");
    h.expression = CString(expr);
    if (h.expression.empty()) return Status::BadFormat("no key expression");
    h.unique = p[kNtxUnique] != 0;
    if (p[kNtxDescending] != 0) return Status::Unsupported("descending order");
    if (p[kNtxFor] != '\0') return Status::Unsupported("a FOR condition");
    h.tagName = CString(page.substr(kNtxTagName, kNtxTagNameSize));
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
    CTreeChecker(std::string_view image, const NtxHeader& header)
        : m_image(image), m_keySize(header.keySize), m_itemSize(header.keySize + 8u), m_maxItems(header.maxItems),
          m_seen(image.size() / kNtxPageSize, false)
    {
    }

    Status Walk(std::uint32_t pageOffset, int depth)
    {
        if (depth > kNtxMaxDepth) return Fail("more than " + std::to_string(kNtxMaxDepth) + " levels");
        if (pageOffset < kNtxPageSize || pageOffset % kNtxPageSize != 0 || pageOffset + kNtxPageSize > m_image.size())
            return Fail("page offset " + std::to_string(pageOffset) + " is outside the file");
        if (m_seen[pageOffset / kNtxPageSize]) return Fail("page " + std::to_string(pageOffset) + " is reached twice");
        m_seen[pageOffset / kNtxPageSize] = true;
        const char* page = m_image.data() + pageOffset;
        const std::uint16_t count = GetU16(page);
        if (count > m_maxItems) return Fail("page " + std::to_string(pageOffset) + " holds too many keys");
        const std::size_t itemsStart = 2 + 2 * (m_maxItems + 1u);
        bool leaf = true, branch = true;
        for (std::size_t i = 0; i <= count; ++i) {
            const std::uint16_t at = GetU16(page + 2 + 2 * i);
            if (at < itemsStart || at + m_itemSize > kNtxPageSize)
                return Fail("item offset " + std::to_string(at) + " is outside page " + std::to_string(pageOffset));
            const bool hasChild = GetU32(page + at + kNtxItemChild) != 0;
            leaf = leaf && !hasChild;
            branch = branch && hasChild;
        }
        if (!leaf && !branch) return Fail("page " + std::to_string(pageOffset) + " mixes leaf and branch items");
        if (leaf) {
            if (m_leafDepth >= 0 && m_leafDepth != depth) return Fail("leaves lie at different depths");
            m_leafDepth = depth;
        }
        for (std::size_t i = 0; i <= count; ++i) {
            const char* item = page + GetU16(page + 2 + 2 * i);
            if (branch)
                if (Status st = Walk(GetU32(item + kNtxItemChild), depth + 1); !st.ok()) return st;
            if (i < count) {
                std::string_view key(item + kNtxItemKey, m_keySize);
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
    keyCount = checker.Keys();
    return st;
}

std::string BuildNtxImage(const NtxImageInfo& info, const std::vector<NtxKeyRef>& keys)
{
    assert(info.keySize > 0 && info.keySize <= kNtxMaxKeySize);
    std::string image(kNtxPageSize, '\0');
    char* h = image.data();
    const std::uint16_t maxItems = NtxMaxItems(info.keySize);
    PutU16(h + kNtxSig, kNtxSignature);
    PutU16(h + kNtxVersion, info.version);
    PutU16(h + kNtxItemSize, static_cast<std::uint16_t>(info.keySize + 8));
    PutU16(h + kNtxKeySize, info.keySize);
    PutU16(h + kNtxMaxItems, maxItems);
    PutU16(h + kNtxHalfPage, static_cast<std::uint16_t>(maxItems / 2));
    info.expression.copy(h + kNtxExpression, std::min(info.expression.size(), kNtxExpressionSize - 1));
    h[kNtxUnique] = info.unique ? 1 : 0;
    info.tagName.copy(h + kNtxTagName, std::min(info.tagName.size(), kNtxTagNameSize - 1));
    std::memcpy(h + kNtxSyncMark, kNtxSyncMagic, sizeof kNtxSyncMagic);
    PutU32(h + kNtxSyncRecords, info.sync.recordCount);
    PutU64(h + kNtxSyncSize, info.sync.tableSize);
    PutU64(h + kNtxSyncTime, info.sync.tableModifiedNs);

    CTreeWriter writer(image, keys, info.keySize);
    const std::uint32_t root = writer.Build(0, keys.size(), writer.HeightFor(keys.size()));
    PutU32(image.data() + kNtxRoot, root);
    return image;
}

void ClearNtxSyncMark(std::string& page)
{
    if (page.size() >= kNtxPageSize) std::memset(page.data() + kNtxSyncMark, 0, kNtxPageSize - kNtxSyncMark);
}

}  // namespace xbase
