#include "platform/xbase/NtxTree.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

namespace xbase {

namespace {

std::uint64_t NextSerial()
{
    static std::uint64_t serial = 0;  // the engine runs on one thread
    return ++serial;
}

}  // namespace

// The pages from the root down to where an operation works, held in the cache meanwhile.
struct CNtxTree::Trail {
    std::array<CPageRef, kNtxMaxDepth> pages;
    std::array<int, kNtxMaxDepth> index{};  // the child taken, or at the last level the entry
    int depth = 0;
};

Result<std::unique_ptr<CNtxTree>> CNtxTree::Open(const std::string& path)
{
    CFile file;
    if (Status st = file.Open(path); !st.ok()) return st;
    Result<std::uint64_t> size = file.Size();
    if (!size.ok()) return size.status();
    std::string page(kNtxPageSize, '\0');
    std::size_t got = 0;
    if (Status st = file.ReadAt(0, page.data(), page.size(), got); !st.ok()) return st;
    page.resize(got);
    Result<NtxHeader> header = ParseNtxHeader(page, *size);
    if (!header.ok()) return header.status().Within(path);
    return Adopt(std::move(file), std::move(header.value()), std::move(page), *size);
}

Result<std::unique_ptr<CNtxTree>> CNtxTree::Adopt(CFile file, NtxHeader header, std::string headerPage, std::uint64_t fileSize)
{
    if (header.maxItems != NtxMaxItems(header.keySize))
        return Status::BadFormat(file.Path() + ": " + std::to_string(header.maxItems) + " keys a page, not the format's " +
                                 std::to_string(NtxMaxItems(header.keySize)));
    std::unique_ptr<CNtxTree> tree(new CNtxTree);
    tree->m_file = std::move(file);
    if (auto identity = tree->m_file.Identity(); identity.ok()) tree->m_identity = *identity;
    tree->m_header = std::move(header);
    tree->m_geometry = NtxGeometry::ForKeySize(tree->m_header.keySize);
    tree->m_headerPage = std::move(headerPage);
    tree->m_root = tree->m_header.root;
    tree->m_freePage = tree->m_header.freePage;
    tree->m_fileEnd = fileSize / kNtxPageSize * kNtxPageSize;
    tree->m_markOnDisk = tree->m_header.hasSyncMark;
    tree->m_serial = NextSerial();
    tree->m_fileId = CPageCache::Instance().Register(tree->m_file);
    if (Status st = tree->CheckAtOpen(); !st.ok()) return st;
    return tree;
}

// A sync mark says the file was in step, not that it is whole: what the open reads anyway (the
// root page) and the free list, which a change would hand out as new pages, are checked before
// the tree is trusted. A free list that names a live page would let the next split overwrite it.
// The root's children are checked from the root page alone: one that leads back to the root or
// to a page another child leads to (a page reached twice) hides keys from every lookup that
// goes that way, and the deeper walks that would meet it may never run.
Status CNtxTree::CheckAtOpen()
{
    Result<CPageRef> root = Load(m_root, 0);
    if (!root.ok()) return root.status();
    std::vector<std::uint32_t> children;
    if (const CNtxPage page(root->Data(), m_geometry); !page.IsLeaf())
        for (int i = 0; i <= page.Count(); ++i) children.push_back(page.Child(i));
    std::sort(children.begin(), children.end());
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i] == m_root || (i > 0 && children[i] == children[i - 1]))
            return Damage("page " + std::to_string(children[i]) + " is reached twice from the root page");
    const std::uint64_t pages = m_fileEnd / kNtxPageSize;
    std::uint64_t steps = 0;
    for (std::uint32_t offset = m_freePage; offset != 0;) {
        if (Status st = CheckFreePage(offset); !st.ok()) return st;
        if (++steps > pages) return Damage("the free list runs in a circle");
        Result<CPageRef> ref = CPageCache::Instance().Read(m_fileId, offset);
        if (!ref.ok()) return ref.status().code() == Errc::BadFormat ? Damage(ref.status()) : ref.status();
        offset = CNtxPage(ref->Data(), m_geometry).NextFree();
    }
    return {};
}

Status CNtxTree::CheckFreePage(std::uint32_t offset)
{
    const std::string name = "free page " + std::to_string(offset);
    if (offset == m_root) return Damage("the root page " + std::to_string(offset) + " is on the free list");
    if (offset < kNtxPageSize || offset % kNtxPageSize != 0 || offset + kNtxPageSize > m_fileEnd)
        return Damage(name + " lies outside the file");
    Result<CPageRef> ref = CPageCache::Instance().Read(m_fileId, offset);
    if (!ref.ok()) return ref.status().code() == Errc::BadFormat ? Damage(ref.status()) : ref.status();
    const CNtxPage page(ref->Data(), m_geometry);
    if (Status st = page.Check(offset, m_fileEnd); !st.ok()) return Damage(st);
    // Free pages hold no keys; one with keys is a page the tree still reaches.
    if (page.Count() != 0) return Damage(name + " holds keys: the tree still uses it");
    return {};
}

CNtxTree::~CNtxTree()
{
    if (m_fileId != 0) CPageCache::Instance().Unregister(m_fileId);
}

Status CNtxTree::Damage(const std::string& what)
{
    m_damaged = true;
    return Status::BadFormat(Path() + ": " + what);
}

Result<CPageRef> CNtxTree::Load(std::uint32_t offset, int depth)
{
    if (m_damaged) return Status::BadFormat(Path() + ": the tree is damaged");
    if (depth >= kNtxMaxDepth) return Damage("more than " + std::to_string(kNtxMaxDepth) + " levels");
    if (offset < kNtxPageSize || offset % kNtxPageSize != 0 || offset + kNtxPageSize > m_fileEnd)
        return Damage("page offset " + std::to_string(offset) + " lies outside the file");
    Result<CPageRef> ref = CPageCache::Instance().Read(m_fileId, offset);
    if (!ref.ok()) return ref.status().code() == Errc::BadFormat ? Damage(ref.status()) : ref.status();
    CNtxPage page(ref->Data(), m_geometry);
    if (!ref->Checked()) {
        if (Status st = page.Check(offset, m_fileEnd); !st.ok()) return Damage(st);
        if (offset != m_root && page.Count() < m_geometry.half)
            return Damage("page " + std::to_string(offset) + " holds less than half a page");
        ref->SetChecked();
    }
    if (page.IsLeaf()) {
        if (m_height == 0) m_height = depth + 1;
        if (depth + 1 != m_height) return Damage("leaves lie at different depths");
    } else if (m_height != 0 && depth + 1 >= m_height) {
        return Damage("leaves lie at different depths");
    }
    return ref;
}

Result<CPageRef> CNtxTree::NewPage()
{
    CPageCache& cache = CPageCache::Instance();
    Result<CPageRef> ref = Status::Range("no page");
    if (m_freePage != 0) {
        // Checked again when taken: the open checked the list as it was on disk, and a page
        // freed since must not be the root either.
        if (Status st = CheckFreePage(m_freePage); !st.ok()) return st;
        ref = cache.Read(m_fileId, m_freePage);
        if (!ref.ok()) return ref.status();
        m_freePage = CNtxPage(ref->Data(), m_geometry).NextFree();
    } else {
        // Page offsets are four bytes in the format.
        if (m_fileEnd + kNtxPageSize > 0xFFFFFFFFull) return Status::Range(Path() + ": the index file is full");
        ref = cache.Fresh(m_fileId, static_cast<std::uint32_t>(m_fileEnd));
        if (!ref.ok()) return ref.status();
        m_fileEnd += kNtxPageSize;
    }
    m_headerChanged = true;
    CNtxPage(ref->Data(), m_geometry).Init();
    ref->SetChecked();
    ref->MarkDirty();
    return ref;
}

void CNtxTree::FreePage(CPageRef& page)
{
    assert(page.Offset() != m_root);
    CNtxPage view(page.Data(), m_geometry);
    view.Init();
    view.SetChild(0, m_freePage);
    m_freePage = page.Offset();
    page.MarkDirty();
    m_headerChanged = true;
}

// --- cursors ------------------------------------------------------------------------------------

void CNtxTree::Place(CNtxCursor& c, const CNtxPage& page, int index)
{
    c.where = CNtxCursor::Where::Entry;
    c.path[c.depth - 1].index = static_cast<std::uint16_t>(index);
    c.key.assign(page.Key(index));
    c.recno = page.Recno(index);
    c.tree = m_serial;
    c.changes = m_changes;
}

Status CNtxTree::DescendLeftmost(CNtxCursor& c, std::uint32_t offset)
{
    for (;;) {
        Result<CPageRef> ref = Load(offset, c.depth);
        if (!ref.ok()) return ref.status();
        CNtxPage page(ref->Data(), m_geometry);
        c.path[c.depth++] = {offset, 0};
        if (page.IsLeaf()) {
            if (page.Count() == 0) {  // only an empty root
                c.where = CNtxCursor::Where::End;
                c.tree = m_serial;
                c.changes = m_changes;
                return {};
            }
            Place(c, page, 0);
            return {};
        }
        offset = page.Child(0);
    }
}

Status CNtxTree::DescendRightmost(CNtxCursor& c, std::uint32_t offset)
{
    for (;;) {
        Result<CPageRef> ref = Load(offset, c.depth);
        if (!ref.ok()) return ref.status();
        CNtxPage page(ref->Data(), m_geometry);
        const int n = page.Count();
        c.path[c.depth++] = {offset, static_cast<std::uint16_t>(n)};
        if (page.IsLeaf()) {
            if (n == 0) {
                c.where = CNtxCursor::Where::End;
                c.tree = m_serial;
                c.changes = m_changes;
                return {};
            }
            Place(c, page, n - 1);
            return {};
        }
        offset = page.Child(n);
    }
}

// The last step stands past its page's keys: the next entry is the key after the child taken
// in the nearest ancestor that has one.
Status CNtxTree::AscendForward(CNtxCursor& c)
{
    while (c.depth > 1) {
        --c.depth;
        const CNtxCursor::Step step = c.path[c.depth - 1];
        Result<CPageRef> ref = Load(step.page, c.depth - 1);
        if (!ref.ok()) return ref.status();
        CNtxPage page(ref->Data(), m_geometry);
        if (step.index < page.Count()) {
            Place(c, page, step.index);
            return {};
        }
    }
    c.where = CNtxCursor::Where::End;
    c.tree = m_serial;
    c.changes = m_changes;
    return {};
}

// The last step stands on its page's first key: the entry before is the key before the child
// taken in the nearest ancestor that has one.
Status CNtxTree::AscendBackward(CNtxCursor& c)
{
    while (c.depth > 1) {
        --c.depth;
        const CNtxCursor::Step step = c.path[c.depth - 1];
        if (step.index > 0) {
            Result<CPageRef> ref = Load(step.page, c.depth - 1);
            if (!ref.ok()) return ref.status();
            Place(c, CNtxPage(ref->Data(), m_geometry), step.index - 1);
            return {};
        }
    }
    c.where = CNtxCursor::Where::BeforeFirst;
    c.tree = m_serial;
    c.changes = m_changes;
    return {};
}

Status CNtxTree::First(CNtxCursor& c)
{
    c.depth = 0;
    return DescendLeftmost(c, m_root);
}

Status CNtxTree::Last(CNtxCursor& c)
{
    c.depth = 0;
    return DescendRightmost(c, m_root);
}

Status CNtxTree::Find(CNtxCursor& c, std::string_view key, std::uint32_t recno)
{
    c.depth = 0;
    return FindBelow(c, m_root, key, recno);
}

Status CNtxTree::FindBelow(CNtxCursor& c, std::uint32_t offset, std::string_view key, std::uint32_t recno)
{
    for (;;) {
        Result<CPageRef> ref = Load(offset, c.depth);
        if (!ref.ok()) return ref.status();
        CNtxPage page(ref->Data(), m_geometry);
        bool exact = false;
        const int at = page.LowerBound(key, recno, exact);
        c.path[c.depth++] = {offset, static_cast<std::uint16_t>(at)};
        if (exact) {
            Place(c, page, at);
            return {};
        }
        if (page.IsLeaf()) {
            if (at < page.Count()) {
                Place(c, page, at);
                return {};
            }
            return AscendForward(c);
        }
        offset = page.Child(at);
    }
}

Status CNtxTree::FindAny(CNtxCursor& c, std::string_view key)
{
    // Keys are stored blank-padded to the key size: the whole key is one exact string.
    std::string whole(key.substr(0, m_geometry.keySize));
    whole.resize(m_geometry.keySize, ' ');
    c.depth = 0;
    std::uint32_t offset = m_root;
    for (;;) {
        Result<CPageRef> ref = Load(offset, c.depth);
        if (!ref.ok()) return ref.status();
        CNtxPage page(ref->Data(), m_geometry);
        bool exact = false;
        const int at = page.LowerBound(whole, 0, exact);
        c.path[c.depth++] = {offset, static_cast<std::uint16_t>(at)};
        if (at < page.Count() && page.Key(at) == whole) {
            Place(c, page, at);
            return {};
        }
        // Key `at` comes after every entry of the key, so they can only lie in the child
        // before it; past a leaf's last key the next entry is a key an upper page showed.
        if (page.IsLeaf()) {
            c.where = CNtxCursor::Where::End;
            c.tree = m_serial;
            c.changes = m_changes;
            return {};
        }
        offset = page.Child(at);
    }
}

Result<bool> CNtxTree::FindNearLast(CNtxCursor& c, const std::string& whole)
{
    const CNtxCursor& last = m_lastFound;
    if (last.depth == 0 || !Current(last)) return false;
    // The deepest page of the last path whose first key is below `whole` and whose last is
    // not: the first entry not less than it lies under that page, so the descent starts there.
    for (int level = last.depth - 1; level >= 0; --level) {
        const std::uint32_t offset = last.path[level].page;
        Result<CPageRef> ref = Load(offset, level);
        if (!ref.ok()) return ref.status();
        const CNtxPage page(ref->Data(), m_geometry);
        const int n = page.Count();
        if (n == 0 || page.Key(0) >= std::string_view(whole) || page.Key(n - 1) < std::string_view(whole)) continue;
        c = last;
        c.depth = level;
        if (Status st = FindBelow(c, offset, whole, 0); !st.ok()) return st;
        return true;
    }
    return false;
}

Status CNtxTree::FindAll(std::string_view key, std::vector<std::uint32_t>& recnos)
{
    recnos.clear();
    std::string whole(key.substr(0, m_geometry.keySize));
    whole.resize(m_geometry.keySize, ' ');
    CNtxCursor& c = m_lastFound;
    Result<bool> near = FindNearLast(c, whole);
    if (!near.ok()) return near.status();
    if (!*near)
        if (Status st = Find(c, whole, 0); !st.ok()) return st;
    while (c.AtEntry() && c.key == whole) {
        recnos.push_back(c.recno);
        CNtxCursor::Step& step = c.path[c.depth - 1];
        Result<CPageRef> ref = Load(step.page, c.depth - 1);
        if (!ref.ok()) return ref.status();
        const CNtxPage page(ref->Data(), m_geometry);
        if (page.IsLeaf()) {
            // A checked page holds its keys in order: the rest of the leaf needs no steps.
            int i = step.index + 1;
            for (; i < page.Count() && page.Key(i) == whole; ++i) recnos.push_back(page.Recno(i));
            if (i < page.Count()) return {};
            Place(c, page, i - 1);  // the leaf's last entry: Next climbs from there
        }
        if (Status st = Next(c); !st.ok()) return st;
    }
    return {};
}

// A walk that does not climb strictly is walking a damaged file (a page reached twice).
Status CNtxTree::CheckStep(const CNtxCursor& c, const std::string& key, std::uint32_t recno, bool forward)
{
    if (!c.AtEntry()) return {};
    const int order = CompareEntry(c.key, c.recno, key, recno);
    if (forward ? order <= 0 : order >= 0) return Damage("keys out of order at page " + std::to_string(c.path[c.depth - 1].page));
    return {};
}

Status CNtxTree::Next(CNtxCursor& c)
{
    if (c.where == CNtxCursor::Where::BeforeFirst) return First(c);
    if (c.where == CNtxCursor::Where::End) return {};
    const std::string key = c.key;
    const std::uint32_t recno = c.recno;
    CNtxCursor::Step& step = c.path[c.depth - 1];
    Result<CPageRef> ref = Load(step.page, c.depth - 1);
    if (!ref.ok()) return ref.status();
    CNtxPage page(ref->Data(), m_geometry);
    Status st;
    if (!page.IsLeaf()) {
        ++step.index;  // into the child after the entry, then down its left edge
        st = DescendLeftmost(c, page.Child(step.index));
    } else if (step.index + 1 < page.Count()) {
        Place(c, page, step.index + 1);
    } else {
        step.index = page.Count();
        st = AscendForward(c);
    }
    if (!st.ok()) return st;
    return CheckStep(c, key, recno, true);
}

Status CNtxTree::Prev(CNtxCursor& c)
{
    if (c.where == CNtxCursor::Where::End) return Last(c);
    if (c.where == CNtxCursor::Where::BeforeFirst) return {};
    const std::string key = c.key;
    const std::uint32_t recno = c.recno;
    CNtxCursor::Step& step = c.path[c.depth - 1];
    Result<CPageRef> ref = Load(step.page, c.depth - 1);
    if (!ref.ok()) return ref.status();
    CNtxPage page(ref->Data(), m_geometry);
    Status st;
    if (!page.IsLeaf()) {
        st = DescendRightmost(c, page.Child(step.index));  // the child before the entry
    } else if (step.index > 0) {
        Place(c, page, step.index - 1);
    } else {
        st = AscendBackward(c);
    }
    if (!st.ok()) return st;
    return CheckStep(c, key, recno, false);
}

// --- changes ------------------------------------------------------------------------------------

Status CNtxTree::Insert(std::string_view key, std::uint32_t recno)
{
    Trail path;
    std::uint32_t offset = m_root;
    for (;;) {
        Result<CPageRef> ref = Load(offset, path.depth);
        if (!ref.ok()) return ref.status();
        CNtxPage page(ref->Data(), m_geometry);
        bool exact = false;
        const int at = page.LowerBound(key, recno, exact);
        if (exact) return {};
        path.pages[path.depth] = std::move(ref.value());
        path.index[path.depth] = at;
        ++path.depth;
        if (page.IsLeaf()) break;
        offset = page.Child(at);
    }
    Changing();
    // The entry goes into the leaf; a split sends its middle entry, with the new right half
    // as the child after it, one level up, where the same happens again.
    std::string upKey(key);
    std::uint32_t upRecno = recno;
    std::uint32_t upRight = 0;
    for (int level = path.depth - 1; level >= 0; --level) {
        CPageRef& ref = path.pages[level];
        CNtxPage page(ref.Data(), m_geometry);
        const int at = path.index[level];
        ref.MarkDirty();
        if (page.Count() < m_geometry.maxItems) {
            page.Insert(at, page.Child(at), upRecno, upKey);
            page.SetChild(at + 1, upRight);
            return {};
        }
        if (Status st = Split(page, at, upKey, upRecno, upRight); !st.ok()) return st;
    }
    // The root was split: a new root above the two halves.
    Result<CPageRef> root = NewPage();
    if (!root.ok()) return root.status();
    CNtxPage page(root->Data(), m_geometry);
    page.Insert(0, m_root, upRecno, upKey);
    page.SetChild(1, upRight);
    m_root = root->Offset();
    m_headerChanged = true;
    if (m_height != 0) ++m_height;
    return {};
}

// Splits a full page while putting (key, recno) at `at`, with `right` as the child after it.
// The page keeps the lower half; a new page takes the upper half; the middle entry comes back
// in key/recno with the new page as `right`, for the parent.
Status CNtxTree::Split(CNtxPage& page, int at, std::string& key, std::uint32_t& recno, std::uint32_t& right)
{
    const int n = page.Count();
    const int ks = m_geometry.keySize;
    std::string keys;  // n + 1 entries in order
    std::vector<std::uint32_t> recnos, children;
    keys.reserve(static_cast<std::size_t>(n + 1) * ks);
    for (int i = 0; i <= n; ++i) {
        if (i == at) {
            keys += key;
            recnos.push_back(recno);
            children.push_back(page.Child(at));
            children.push_back(right);
        }
        if (i < n) {
            keys += page.Key(i);
            recnos.push_back(page.Recno(i));
            if (i != at) children.push_back(page.Child(i));
        }
    }
    if (at < n) children.push_back(page.Child(n));
    Result<CPageRef> made = NewPage();
    if (!made.ok()) return made.status();
    CNtxPage upper(made->Data(), m_geometry);
    const int h = m_geometry.half;
    auto keyAt = [&](int i) { return std::string_view(keys).substr(static_cast<std::size_t>(i) * ks, ks); };
    // Both halves are laid out afresh, each item at its own slot.
    const auto fill = [&](CNtxPage& half, int from, int to) {
        half.Init();
        for (int i = from; i < to; ++i) {
            half.SetChild(i - from, children[i]);
            half.SetEntry(i - from, recnos[i], keyAt(i));
        }
        half.SetChild(to - from, children[to]);
        half.SetCount(static_cast<std::uint16_t>(to - from));
    };
    fill(page, 0, h);
    fill(upper, h + 1, n + 1);
    key.assign(keyAt(h));
    recno = recnos[h];
    right = made->Offset();
    return {};
}

Result<bool> CNtxTree::Erase(std::string_view key, std::uint32_t recno)
{
    Trail path;
    std::uint32_t offset = m_root;
    int foundLevel = -1;
    for (;;) {
        Result<CPageRef> ref = Load(offset, path.depth);
        if (!ref.ok()) return ref.status();
        CNtxPage page(ref->Data(), m_geometry);
        bool exact = false;
        const int at = page.LowerBound(key, recno, exact);
        path.pages[path.depth] = std::move(ref.value());
        path.index[path.depth] = at;
        ++path.depth;
        if (exact) {
            foundLevel = path.depth - 1;
            break;
        }
        if (page.IsLeaf()) return false;
        offset = page.Child(at);
    }
    Changing();
    CNtxPage found(path.pages[foundLevel].Data(), m_geometry);
    path.pages[foundLevel].MarkDirty();
    if (found.IsLeaf()) {
        found.Remove(path.index[foundLevel]);
    } else {
        // A branch entry gives way to its predecessor, the last entry of the leaf at the right
        // edge of the subtree before it; that leaf loses the entry instead.
        offset = found.Child(path.index[foundLevel]);
        for (;;) {
            Result<CPageRef> ref = Load(offset, path.depth);
            if (!ref.ok()) return ref.status();
            CNtxPage page(ref->Data(), m_geometry);
            path.pages[path.depth] = std::move(ref.value());
            path.index[path.depth] = page.Count() - (page.IsLeaf() ? 1 : 0);
            ++path.depth;
            if (page.IsLeaf()) break;
            offset = page.Child(page.Count());
        }
        CPageRef& leafRef = path.pages[path.depth - 1];
        CNtxPage leaf(leafRef.Data(), m_geometry);
        const int last = leaf.Count() - 1;
        found.SetEntry(path.index[foundLevel], leaf.Recno(last), leaf.Key(last));
        leaf.Remove(last);
        leafRef.MarkDirty();
    }
    if (Status st = Rebalance(path, path.depth - 1); !st.ok()) return st;
    return true;
}

namespace {

// Adds an entry at the end of a page, with `right` as the new last child.
void Append(CNtxPage& page, std::uint32_t recno, std::string_view key, std::uint32_t right)
{
    const int n = page.Count();
    page.Insert(n, page.Child(n), recno, key);
    page.SetChild(n + 1, right);
}

}  // namespace

// From the page at `level` upwards: a page below half full takes an entry from a neighbour
// that can spare one, through the parent, or else is joined with a neighbour and the parent
// entry between them, which may leave the parent below half full in turn.
Status CNtxTree::Rebalance(Trail& path, int level)
{
    const int half = m_geometry.half;
    for (; level > 0; --level) {
        CNtxPage page(path.pages[level].Data(), m_geometry);
        if (page.Count() >= half) return {};
        CPageRef& parentRef = path.pages[level - 1];
        CNtxPage parent(parentRef.Data(), m_geometry);
        const int c = path.index[level - 1];
        parentRef.MarkDirty();
        path.pages[level].MarkDirty();
        CPageRef leftRef, rightRef;
        if (c > 0) {
            Result<CPageRef> ref = Load(parent.Child(c - 1), level);
            if (!ref.ok()) return ref.status();
            leftRef = std::move(ref.value());
            CNtxPage left(leftRef.Data(), m_geometry);
            if (left.Count() > half) {
                const int n = left.Count();
                const std::string sep(parent.Key(c - 1));
                const std::uint32_t sepRecno = parent.Recno(c - 1);
                page.Insert(0, left.Child(n), sepRecno, sep);
                parent.SetEntry(c - 1, left.Recno(n - 1), left.Key(n - 1));
                left.SetChild(n, left.Child(n - 1));
                left.Remove(n - 1);
                leftRef.MarkDirty();
                return {};
            }
        }
        if (c < parent.Count()) {
            Result<CPageRef> ref = Load(parent.Child(c + 1), level);
            if (!ref.ok()) return ref.status();
            rightRef = std::move(ref.value());
            CNtxPage right(rightRef.Data(), m_geometry);
            if (right.Count() > half) {
                Append(page, parent.Recno(c), parent.Key(c), right.Child(0));
                parent.SetEntry(c, right.Recno(0), right.Key(0));
                right.Remove(0);
                rightRef.MarkDirty();
                return {};
            }
        }
        // Join: the left one of the pair takes the parent entry between them and the right one.
        CPageRef& keepRef = c > 0 ? leftRef : path.pages[level];
        CPageRef& goneRef = c > 0 ? path.pages[level] : rightRef;
        const int sep = c > 0 ? c - 1 : c;
        CNtxPage keep(keepRef.Data(), m_geometry);
        CNtxPage gone(goneRef.Data(), m_geometry);
        Append(keep, parent.Recno(sep), parent.Key(sep), gone.Child(0));
        for (int i = 0; i < gone.Count(); ++i) Append(keep, gone.Recno(i), gone.Key(i), gone.Child(i + 1));
        keepRef.MarkDirty();
        parent.SetChild(sep + 1, parent.Child(sep));
        parent.Remove(sep);
        FreePage(goneRef);
    }
    // A root left without keys above one child hands the root over to it.
    CNtxPage root(path.pages[0].Data(), m_geometry);
    if (root.Count() == 0 && !root.IsLeaf()) {
        m_root = root.Child(0);
        FreePage(path.pages[0]);
        m_headerChanged = true;
        if (m_height != 0) --m_height;
    }
    return {};
}

Result<bool> CNtxTree::HoldsKeyForOther(std::string_view key, std::uint32_t recno)
{
    CNtxCursor c;
    if (Status st = Find(c, key, 0); !st.ok()) return st;
    while (c.AtEntry() && c.key == key) {
        if (c.recno != recno) return true;
        if (Status st = Next(c); !st.ok()) return st;
    }
    return false;
}

// --- the file -------------------------------------------------------------------------------------

Status CNtxTree::Flush(const NtxSyncMark* mark)
{
    if (m_damaged) return Status::BadFormat(Path() + ": the tree is damaged");
    if (m_markOnDisk && !m_headerChanged && mark) {
        // The tree is as the file holds it (its first change would have wiped the mark): only
        // the table state it is in step with moved on, and only the mark says so.
        std::string page = m_headerPage;
        PutNtxSyncMark(page, mark);
        if (page == m_headerPage) return {};
        if (Status st = m_file.WriteAt(kNtxSyncMark, std::string_view(page).substr(kNtxSyncMark)); !st.ok()) return st;
        m_headerPage = std::move(page);
        return {};
    }
    if (Status st = CPageCache::Instance().Flush(m_fileId); !st.ok()) return st;
    std::string page = m_headerPage;
    PutU16(page.data() + kNtxVersion, static_cast<std::uint16_t>(GetU16(page.data() + kNtxVersion) + 1));
    PutU32(page.data() + kNtxRoot, m_root);
    PutU32(page.data() + kNtxFreePage, m_freePage);
    PutNtxSyncMark(page, mark);
    if (Status st = m_file.WriteAt(0, page); !st.ok()) return st;
    m_headerPage = std::move(page);
    m_headerChanged = false;
    m_markOnDisk = mark != nullptr;
    return {};
}

bool CNtxTree::StillAtPath() const
{
    if (!m_identity) return false;
    Result<std::pair<std::uint64_t, std::uint64_t>> named = IdentityOf(Path());
    return named.ok() && *m_identity == *named;
}

Status CNtxTree::WipeSyncMark()
{
    if (!m_markOnDisk) return {};
    const std::string zeros(sizeof kNtxSyncMagic, '\0');
    if (Status st = m_file.WriteAt(kNtxSyncMark, zeros); !st.ok()) return st;
    m_headerPage.replace(kNtxSyncMark, zeros.size(), zeros);
    m_markOnDisk = false;
    return {};
}

}  // namespace xbase
