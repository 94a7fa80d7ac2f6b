// One NTX tree page as bytes (layout in NtxFormat.h): its entries, the children between them,
// and the few edits a B-tree needs. Inserting and removing move only the two-byte offsets of
// the slots, never the items, as Clipper itself does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Result.h"

namespace xbase {

// The sizes every page of one file shares, from its header.
struct NtxGeometry {
    std::uint16_t keySize = 0;
    std::uint16_t itemSize = 0;  // keySize + 8
    std::uint16_t maxItems = 0;  // keys a page holds at most
    std::uint16_t half = 0;      // keys every page but the root holds at least

    static NtxGeometry ForKeySize(std::uint16_t keySize);
    std::size_t ItemsStart() const { return 2 + 2 * (std::size_t{maxItems} + 1); }
};

// Orders an entry (key of keySize bytes, record number) against a sought key, which may be
// shorter (a prefix, then lower than every key it begins), and a record number.
int CompareEntry(std::string_view entryKey, std::uint32_t entryRecno, std::string_view key, std::uint32_t recno);

class CNtxPage {
public:
    CNtxPage(char* bytes, const NtxGeometry& geometry) : m_p(bytes), m_g(geometry) {}

    std::uint16_t Count() const;
    // Child i (0..Count()) lies before key i; child Count() after the last key. 0 in a leaf.
    std::uint32_t Child(int i) const;
    std::uint32_t Recno(int i) const;  // 0..Count()-1
    std::string_view Key(int i) const;
    bool IsLeaf() const { return Child(0) == 0; }
    // The first position whose entry is not less than (key, recno); `exact` when it is equal.
    int LowerBound(std::string_view key, std::uint32_t recno, bool& exact) const;

    // An empty page: no keys, slots in order, child 0 zero.
    void Init();
    // For a page filled in order after Init(): items 0..count are where Init() put them, written
    // with SetChild and SetEntry; this makes them count. (Insert moves slots about.)
    void SetCount(std::uint16_t count);
    void SetChild(int i, std::uint32_t child);
    void SetEntry(int i, std::uint32_t recno, std::string_view key);
    // Puts (child, recno, key) at position i: it becomes key i with child i before it, and the
    // entries from i on move one up. The page must hold fewer than maxItems keys.
    void Insert(int i, std::uint32_t child, std::uint32_t recno, std::string_view key);
    // Takes key i and child i out; child i + 1 takes the place of child i.
    void Remove(int i);

    // Checks a page read from disk: key count, slots inside the page and apart, children all
    // present or all absent and on page boundaries before `fileEnd`, keys in ascending order.
    // BadFormat names the page at `offset`.
    [[nodiscard]] Status Check(std::uint32_t offset, std::uint64_t fileEnd) const;

    // Free pages keep the next free page in child 0 (Clipper's convention).
    std::uint32_t NextFree() const { return Child(0); }

private:
    std::uint16_t Slot(int i) const;
    void SetSlot(int i, std::uint16_t offset);
    char* Item(int i) { return m_p + Slot(i); }
    const char* Item(int i) const { return m_p + Slot(i); }

    char* m_p;
    const NtxGeometry& m_g;
};

}  // namespace xbase
