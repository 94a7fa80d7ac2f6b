// One NTX index file as a B-tree of (key, record number) entries in ascending order, read and
// changed page by page through the page cache (PageCache.h). Opening reads the header page
// only; an operation reads the pages on its path and changes them in the cache, which writes
// them back when it needs the room or when the tree is flushed. A full page is split in two;
// a page that falls below half full borrows from a neighbour or is joined with it, so every
// page but the root holds at least half a page, as other NTX readers expect. Freed pages go to
// the header's free list, chained through child 0 as Clipper chains them.
//
// A page that is damaged (CNtxPage::Check, a page below half full, leaves at different depths,
// keys out of order from one page to the next, more than kNtxMaxDepth levels) is reported as
// BadFormat naming the file and the page, never looped over; the tree is then Damaged() and
// its owner rebuilds the file from the table.
#pragma once
#include <optional>
#include <utility>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/xbase/File.h"
#include "platform/xbase/NtxFile.h"
#include "platform/xbase/NtxFormat.h"
#include "platform/xbase/NtxPage.h"
#include "platform/xbase/PageCache.h"

namespace xbase {

// A place in a tree: the path from the root to an entry, or the end, or before the first
// entry. It stays usable while its tree is unchanged (CNtxTree::Current).
struct CNtxCursor {
    enum class Where { Entry, End, BeforeFirst };
    struct Step {
        std::uint32_t page;
        std::uint16_t index;  // the child taken; at the last step, the entry
    };
    Where where = Where::End;
    std::array<Step, kNtxMaxDepth> path{};
    int depth = 0;
    std::string key;  // the entry's key bytes and record number (Where::Entry)
    std::uint32_t recno = 0;
    std::uint64_t tree = 0;  // the tree's serial and change count when it was placed
    std::uint64_t changes = 0;

    bool AtEntry() const { return where == Where::Entry; }
};

class CNtxTree {
public:
    // Reads and checks the header page (the geometry must be the format's for the key size),
    // the root page and the free list (CheckAtOpen).
    [[nodiscard]] static Result<std::unique_ptr<CNtxTree>> Open(const std::string& path);
    // The same for a file already open whose header page was read and parsed.
    [[nodiscard]] static Result<std::unique_ptr<CNtxTree>> Adopt(CFile file, NtxHeader header, std::string headerPage,
                                                                 std::uint64_t fileSize);
    ~CNtxTree();  // drops the cached pages: Flush first to keep them
    CNtxTree(const CNtxTree&) = delete;
    CNtxTree& operator=(const CNtxTree&) = delete;

    const NtxHeader& Header() const { return m_header; }
    std::uint16_t KeySize() const { return m_geometry.keySize; }
    const std::string& Path() const { return m_file.Path(); }
    bool Damaged() const { return m_damaged; }
    // Whether the cursor was placed in this tree as it stands now.
    bool Current(const CNtxCursor& c) const { return c.tree == m_serial && c.changes == m_changes; }

    // Cursor placing. Each leaves the cursor on an entry, at the end, or (Prev) before the first.
    [[nodiscard]] Status First(CNtxCursor& c);
    [[nodiscard]] Status Last(CNtxCursor& c);
    // The first entry not less than (key, recno); a key shorter than the key size is a prefix,
    // lower than every key it begins.
    [[nodiscard]] Status Find(CNtxCursor& c, std::string_view key, std::uint32_t recno);
    // Some entry whose key is `key` followed by nothing but blanks, taken from the first page
    // on the way down that holds one (a key spread over many leaves is met above them); the
    // end when there is none. For "is there any", not for walking on from it.
    [[nodiscard]] Status FindAny(CNtxCursor& c, std::string_view key);
    // The row numbers of every entry whose key is `key` followed by nothing but blanks, in
    // order: a leaf's entries are read where they lie, not stepped through one by one.
    // Asked for keys near each other (a job's tests, one after another), it starts from the
    // page of the last path nearest to the key, not from the root.
    [[nodiscard]] Status FindAll(std::string_view key, std::vector<std::uint32_t>& recnos);
    [[nodiscard]] Status Next(CNtxCursor& c);  // from before the first: the first
    [[nodiscard]] Status Prev(CNtxCursor& c);  // from the end: the last

    // `key` holds exactly KeySize() bytes. Inserting an entry that is there changes nothing;
    // erasing answers false for an entry that is not there.
    [[nodiscard]] Status Insert(std::string_view key, std::uint32_t recno);
    [[nodiscard]] Result<bool> Erase(std::string_view key, std::uint32_t recno);
    // True when an entry holds this key for another record number.
    [[nodiscard]] Result<bool> HoldsKeyForOther(std::string_view key, std::uint32_t recno);

    // Writes the changed pages, then the header page (version counted up, root, free list and,
    // given one, the sync mark). A tree unchanged since the file was marked has its mark
    // rewritten alone.
    [[nodiscard]] Status Flush(const NtxSyncMark* mark);
    // Wipes the sync mark in the file, before the first change to the tree that the file does
    // not yet hold.
    [[nodiscard]] Status WipeSyncMark();
    bool HasSyncMark() const { return m_markOnDisk; }
    // Whether the file open here is still the one at its path (not deleted or replaced).
    bool StillAtPath() const;

private:
    struct Trail;
    CNtxTree() = default;

    [[nodiscard]] Status Damage(const std::string& what);
    // The root page and the whole free list: inside the file, each free page empty, not the
    // root, no circle. BadFormat (and Damaged()) at the first fault.
    [[nodiscard]] Status CheckAtOpen();
    [[nodiscard]] Status CheckFreePage(std::uint32_t offset);
    [[nodiscard]] Status Damage(const Status& st) { return Damage(st.message()); }
    // A tree page, checked when first read from disk; `depth` counts from the root (0).
    [[nodiscard]] Result<CPageRef> Load(std::uint32_t offset, int depth);
    [[nodiscard]] Result<CPageRef> NewPage();
    void FreePage(CPageRef& page);
    void Place(CNtxCursor& c, const CNtxPage& page, int index);
    [[nodiscard]] Status DescendLeftmost(CNtxCursor& c, std::uint32_t page);
    // Find from `offset` down, `c` holding the path above it.
    [[nodiscard]] Status FindBelow(CNtxCursor& c, std::uint32_t offset, std::string_view key, std::uint32_t recno);
    // Places `c` on the first entry not less than `whole` from the nearest page of m_lastFound's
    // path whose keys reach past it on both sides; false when none does.
    [[nodiscard]] Result<bool> FindNearLast(CNtxCursor& c, const std::string& whole);
    [[nodiscard]] Status DescendRightmost(CNtxCursor& c, std::uint32_t page);
    [[nodiscard]] Status AscendForward(CNtxCursor& c);
    [[nodiscard]] Status AscendBackward(CNtxCursor& c);
    [[nodiscard]] Status CheckStep(const CNtxCursor& c, const std::string& key, std::uint32_t recno, bool forward);
    [[nodiscard]] Status Split(CNtxPage& page, int at, std::string& key, std::uint32_t& recno, std::uint32_t& right);
    [[nodiscard]] Status Rebalance(Trail& path, int level);
    void Changing() { ++m_changes; }

    CFile m_file;
    // The open file's device and inode, taken once at open: the check of its path at every
    // flush then costs one stat, not two.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> m_identity;
    CPageCache::FileId m_fileId = 0;
    NtxHeader m_header;
    NtxGeometry m_geometry;
    std::string m_headerPage;  // the header as in the file
    std::uint32_t m_root = 0;
    std::uint32_t m_freePage = 0;
    std::uint64_t m_fileEnd = 0;  // where the next new page goes
    int m_height = 0;             // levels, learnt at the first descent to a leaf
    bool m_headerChanged = false;
    bool m_markOnDisk = false;
    bool m_damaged = false;
    std::uint64_t m_serial = 0;
    std::uint64_t m_changes = 0;
    CNtxCursor m_lastFound;  // where FindAll ended; usable while Current()
};

}  // namespace xbase
