/*
 * Implements the page-level pieces of the NTX tree: the sizes shared by a file's pages, the order
 * of entries, and edits and checks on one page image. Every page lays out maxItems + 1 item places
 * after a slot array, and Count() tells how many leading slots hold keys; the slot at Count()
 * holds the right-most child. Insert and Remove only rotate two-byte slot offsets, so items stay
 * where Init put them and free places sit in the slots past Count(). Check runs on a page read
 * from disk before any other member trusts its slots or children.
 */
#include "platform/xbase/NtxPage.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <string>

#include "platform/xbase/File.h"
#include "platform/xbase/NtxFormat.h"

namespace xbase {

// For key size 7: the item size is 15, NtxMaxItems gives 1022 / 17 - 1 = 59, rounded down to 58,
// and half is 29.
NtxGeometry NtxGeometry::ForKeySize(std::uint16_t keySize)
{
    NtxGeometry g;
    g.keySize = keySize;
    g.itemSize = static_cast<std::uint16_t>(keySize + 8);
    g.maxItems = NtxMaxItems(keySize);
    g.half = static_cast<std::uint16_t>(g.maxItems / 2);
    return g;
}

int CompareEntry(std::string_view entryKey, std::uint32_t entryRecno, std::string_view key, std::uint32_t recno)
{
    const std::size_t n = std::min(entryKey.size(), key.size());
    // The bytes are compared over the shorter length; a sought key that is a prefix of the entry
    // then ranks below it through the size test, and the record number only breaks a tie between
    // equal keys.
    if (int c = n ? std::memcmp(entryKey.data(), key.data(), n) : 0; c != 0) return c;
    if (entryKey.size() != key.size()) return entryKey.size() < key.size() ? -1 : 1;
    return entryRecno < recno ? -1 : entryRecno > recno ? 1 : 0;
}

std::uint16_t CNtxPage::Count() const { return GetU16(m_p); }

std::uint16_t CNtxPage::Slot(int i) const { return GetU16(m_p + 2 + 2 * i); }

void CNtxPage::SetSlot(int i, std::uint16_t offset) { PutU16(m_p + 2 + 2 * i, offset); }

std::uint32_t CNtxPage::Child(int i) const { return GetU32(Item(i) + kNtxItemChild); }

std::uint32_t CNtxPage::Recno(int i) const { return GetU32(Item(i) + kNtxItemRecno); }

std::string_view CNtxPage::Key(int i) const { return {Item(i) + kNtxItemKey, m_g.keySize}; }

int CNtxPage::LowerBound(std::string_view key, std::uint32_t recno, bool& exact) const
{
    int lo = 0, hi = Count();
    exact = false;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareEntry(Key(mid), Recno(mid), key, recno);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
            // An equal entry does not stop the search: hi moves left, so the first position not
            // below (key, recno) is returned.
            if (c == 0) exact = true;
        }
    }
    return lo;
}

void CNtxPage::Init()
{
    std::memset(m_p, 0, kNtxPageSize);
    // Slot i points at ItemsStart + i * itemSize; for key size 7 that is 120 + 15 * i, so slot 58
    // ends at byte 1005.
    for (int i = 0; i <= m_g.maxItems; ++i)
        SetSlot(i, static_cast<std::uint16_t>(m_g.ItemsStart() + std::size_t{m_g.itemSize} * i));
}

void CNtxPage::SetCount(std::uint16_t count) { PutU16(m_p, count); }

void CNtxPage::SetChild(int i, std::uint32_t child) { PutU32(Item(i) + kNtxItemChild, child); }

void CNtxPage::SetEntry(int i, std::uint32_t recno, std::string_view key)
{
    PutU32(Item(i) + kNtxItemRecno, recno);
    std::memcpy(Item(i) + kNtxItemKey, key.data(), m_g.keySize);
}

void CNtxPage::Insert(int i, std::uint32_t child, std::uint32_t recno, std::string_view key)
{
    const int n = Count();
    // Slots 0..n are in use, n holding the right-most child, so slot n + 1 is the first free item
    // place; it is saved before the shift overwrites it.
    const std::uint16_t free = Slot(n + 1);
    std::memmove(m_p + 2 + 2 * (i + 1), m_p + 2 + 2 * i, 2 * static_cast<std::size_t>(n + 1 - i));
    SetSlot(i, free);
    SetChild(i, child);
    SetEntry(i, recno, key);
    PutU16(m_p, static_cast<std::uint16_t>(n + 1));
}

void CNtxPage::Remove(int i)
{
    const int n = Count();
    const std::uint16_t freed = Slot(i);
    // The freed place goes to slot n, which becomes the first free slot once the count drops to n
    // - 1.
    std::memmove(m_p + 2 + 2 * i, m_p + 2 + 2 * (i + 1), 2 * static_cast<std::size_t>(n - i));
    SetSlot(n, freed);
    PutU16(m_p, static_cast<std::uint16_t>(n - 1));
}

Status CNtxPage::Check(std::uint32_t offset, std::uint64_t fileEnd) const
{
    const auto fail = [offset](const std::string& what) {
        return Status::BadFormat("page " + std::to_string(offset) + ": " + what);
    };
    const int n = Count();
    if (n > m_g.maxItems) return fail("holds " + std::to_string(n) + " keys, more than " + std::to_string(m_g.maxItems));
    // Every slot, the free ones too (an insert takes them), is one of the item places that an
    // empty page lays out, each taken once: then no two items overlap.
    std::bitset<kNtxPageSize / 10> taken;
    // Even the smallest item size (10 bytes) gives at most 100 keys a page, so each place index
    // fits the bitset.
    for (int i = 0; i <= m_g.maxItems; ++i) {
        const std::uint16_t slot = Slot(i);
        if (slot < m_g.ItemsStart() || slot + std::size_t{m_g.itemSize} > kNtxPageSize)
            return fail("item offset " + std::to_string(slot) + " lies outside the page");
        const std::size_t place = (slot - m_g.ItemsStart()) / m_g.itemSize;
        if ((slot - m_g.ItemsStart()) % m_g.itemSize != 0 || place > m_g.maxItems || taken[place])
            return fail("item offset " + std::to_string(slot) + " is not an item place of its own");
        taken[place] = true;
    }
    const bool leaf = IsLeaf();
    // Leaf or branch is decided by child 0; every child up to Count() must agree, and a branch
    // child must be a whole page after the header page that ends within fileEnd.
    for (int i = 0; i <= n; ++i) {
        const std::uint32_t child = Child(i);
        if ((child == 0) != leaf) return fail("mixes leaf and branch items");
        if (!leaf && (child < kNtxPageSize || child % kNtxPageSize != 0 || child + kNtxPageSize > fileEnd))
            return fail("child page " + std::to_string(child) + " lies outside the file");
    }
    for (int i = 1; i < n; ++i)
        if (CompareEntry(Key(i - 1), Recno(i - 1), Key(i), Recno(i)) >= 0) return fail("keys out of order");
    return {};
}

}  // namespace xbase
