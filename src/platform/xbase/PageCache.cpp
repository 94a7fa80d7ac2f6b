/*
 * Keeps pages of registered files in memory frames behind one process-wide instance, with a
 * recency list from oldest to newest that picks which unpinned frame to evict. A CPageRef pins its
 * frame while held. Read loads a page on a miss, reading the following pages too when misses walk
 * forward; Fresh hands out a zeroed page for the caller to fill. MarkDirty adds the page's offset
 * to its file's dirty set, and dirty pages reach the file when evicted or when Flush writes them,
 * joining consecutive offsets into one write. Unregistering a file drops its frames, which must
 * all be unpinned.
 */
#include "platform/xbase/PageCache.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "platform/xbase/File.h"

namespace xbase {

// --- CPageRef -----------------------------------------------------------------------------------

CPageRef::CPageRef(page_cache_detail::Frame* frame) : m_frame(frame) { ++m_frame->pins; }

// Each copy holds its own pin, so the frame cannot be evicted until every copy is released.
CPageRef::CPageRef(const CPageRef& other) : m_frame(other.m_frame)
{
    if (m_frame) ++m_frame->pins;
}

CPageRef& CPageRef::operator=(const CPageRef& other)
{
    // Without this check, self-assignment would release the frame and then copy the now-null
    // pointer back, losing the page.
    if (this != &other) {
        Release();
        m_frame = other.m_frame;
        if (m_frame) ++m_frame->pins;
    }
    return *this;
}

CPageRef& CPageRef::operator=(CPageRef&& other) noexcept
{
    // The pin moves with the pointer, so the frame's count is unchanged.
    if (this != &other) {
        Release();
        m_frame = other.m_frame;
        other.m_frame = nullptr;
    }
    return *this;
}

// Only drops a pin; the frame stays cached and becomes evictable once its count reaches zero.
void CPageRef::Release()
{
    if (m_frame) --m_frame->pins;
    m_frame = nullptr;
}

void CPageRef::MarkDirty() { CPageCache::Instance().MarkDirty(m_frame); }

// --- CPageCache ---------------------------------------------------------------------------------

CPageCache& CPageCache::Instance()
{
    static CPageCache cache;
    return cache;
}

// A capacity of zero becomes one.
void CPageCache::SetCapacity(std::size_t pages) { m_capacity = std::max<std::size_t>(pages, 1); }

CPageCache::FileId CPageCache::Register(CFile& file)
{
    const FileId id = m_nextFile++;
    m_files[id] = FileEntry{&file, {}};
    return id;
}

// Frames are gathered first because Forget erases from m_map, which would break the loop over it.
// Dirty frames are dropped unwritten, so flush before this.
void CPageCache::Unregister(FileId file)
{
    std::vector<Frame*> frames;
    for (const auto& [key, frame] : m_map)
        if (frame->file == file) frames.push_back(frame);
    for (Frame* frame : frames) {
        assert(frame->pins == 0);
        Forget(frame);
    }
    m_files.erase(file);
}

// A missing neighbour means the frame is at that end of the list, so the end pointer is updated
// instead.
void CPageCache::Unlink(Frame* frame)
{
    (frame->newer ? frame->newer->older : m_newest) = frame->older;
    (frame->older ? frame->older->newer : m_oldest) = frame->newer;
    frame->newer = frame->older = nullptr;
}

void CPageCache::LinkNewest(Frame* frame)
{
    frame->older = m_newest;
    frame->newer = nullptr;
    (m_newest ? m_newest->newer : m_oldest) = frame;
    m_newest = frame;
}

void CPageCache::Touch(Frame* frame)
{
    if (frame == m_newest) return;
    Unlink(frame);
    LinkNewest(frame);
}

// The frame's memory stays in m_frames; it goes to the spare list for Acquire to reuse.
void CPageCache::Forget(Frame* frame)
{
    Unlink(frame);
    m_map.erase(KeyOf(frame->file, frame->offset));
    if (frame->dirty)
        if (auto it = m_files.find(frame->file); it != m_files.end()) it->second.dirty.erase(frame->offset);
    frame->dirty = frame->checked = false;
    m_spare.push_back(frame);
}

void CPageCache::MarkDirty(Frame* frame)
{
    if (frame->dirty) return;
    frame->dirty = true;
    m_files.at(frame->file).dirty.insert(frame->offset);
}

// The dirty mark is cleared only after the write succeeds, so a failed write leaves the page to be
// written again.
Status CPageCache::WriteFrame(Frame& frame)
{
    FileEntry& entry = m_files.at(frame.file);
    if (Status st = entry.file->WriteAt(frame.offset, std::string_view(frame.data, kNtxPageSize)); !st.ok()) return st;
    ++m_pagesWritten;
    frame.dirty = false;
    entry.dirty.erase(frame.offset);
    return {};
}

Status CPageCache::Evict(Frame* frame)
{
    if (frame->dirty)
        if (Status st = WriteFrame(*frame); !st.ok()) return st;
    Forget(frame);
    return {};
}

Result<CPageCache::Frame*> CPageCache::Acquire(FileId file, std::uint32_t offset)
{
    assert(m_files.count(file) == 1);
    // Make room: the oldest pages that nobody holds go first. When every page is held, the
    // cache grows past its capacity for the length of the operation that holds them.
    Frame* victim = m_oldest;
    // The walk stops once the cache is below capacity or the list is exhausted. With capacity 4,
    // four frames and the oldest pinned, the second oldest is evicted, leaving 3. A failed write
    // of a dirty victim ends the acquire with that error.
    while (m_map.size() >= m_capacity && victim) {
        // The successor is taken before Evict, because Forget unlinks the victim.
        Frame* next = victim->newer;
        if (victim->pins == 0)
            if (Status st = Evict(victim); !st.ok()) return st;
        victim = next;
    }
    Frame* frame = nullptr;
    if (!m_spare.empty()) {
        frame = m_spare.back();
        m_spare.pop_back();
    } else {
        m_frames.push_back(std::make_unique<Frame>());
        frame = m_frames.back().get();
    }
    frame->file = file;
    frame->offset = offset;
    frame->pins = 0;
    frame->dirty = frame->checked = false;
    m_map[KeyOf(file, offset)] = frame;
    LinkNewest(frame);
    return frame;
}

Result<CPageRef> CPageCache::Read(FileId file, std::uint32_t offset)
{
    if (auto it = m_map.find(KeyOf(file, offset)); it != m_map.end()) {
        Touch(it->second);
        return CPageRef(it->second);
    }
    FileEntry& entry = m_files.at(file);
    // A miss a few pages after the file's last one is a walk through pages laid out in order
    // (a tree grown at its right edge, or written whole): the next pages come in the same read.
    const bool walking = entry.lastMiss != 0 && offset > entry.lastMiss && offset - entry.lastMiss <= kWalkGap;
    entry.lastMiss = offset;
    // The read-ahead is capped at half the capacity, never below one page. With capacity 10 and a
    // larger kReadAheadPages, 5 pages are read.
    const std::size_t wanted = walking ? std::min(kReadAheadPages, std::max<std::size_t>(1, m_capacity / 2)) : 1;
    m_readBuffer.resize(wanted * kNtxPageSize);
    std::size_t got = 0;
    Status st = entry.file->ReadAt(offset, m_readBuffer.data(), m_readBuffer.size(), got);
    // Less than one whole page is an error, while a short read-ahead just yields fewer pages (got
    // / kNtxPageSize).
    if (st.ok() && got < kNtxPageSize)
        st = Status::BadFormat(entry.file->Path() + ": page " + std::to_string(offset) + " lies past the end of the file");
    if (!st.ok()) return st;
    Result<Frame*> made = Acquire(file, offset);
    if (!made.ok()) return made.status();
    std::memcpy((*made)->data, m_readBuffer.data(), kNtxPageSize);
    ++m_pagesRead;
    // The pin keeps the Acquire calls for the pages read ahead from evicting this page.
    CPageRef page(*made);  // held while the pages read ahead find room
    for (std::size_t i = 1; i < got / kNtxPageSize; ++i) {
        const std::uint32_t next = offset + static_cast<std::uint32_t>(i * kNtxPageSize);
        if (m_map.count(KeyOf(file, next)) != 0) continue;  // the cached page is the newer
        Result<Frame*> ahead = Acquire(file, next);
        if (!ahead.ok()) break;  // the page asked for is read; those ahead may wait
        std::memcpy((*ahead)->data, m_readBuffer.data() + i * kNtxPageSize, kNtxPageSize);
        ++m_pagesRead;
    }
    return page;
}

// A page already cached is reused and zeroed in place. Its dirty state is left as it was, so the
// caller marks it dirty after filling it.
Result<CPageRef> CPageCache::Fresh(FileId file, std::uint32_t offset)
{
    Frame* frame = nullptr;
    if (auto it = m_map.find(KeyOf(file, offset)); it != m_map.end()) {
        frame = it->second;
        Touch(frame);
    } else {
        Result<Frame*> made = Acquire(file, offset);
        if (!made.ok()) return made.status();
        frame = *made;
    }
    std::memset(frame->data, 0, kNtxPageSize);
    frame->checked = true;  // the caller writes it whole
    return CPageRef(frame);
}

// The dirty offsets are copied because writeRun erases from entry.dirty. If a write fails, earlier
// runs are already clean and the rest stay dirty.
Status CPageCache::Flush(FileId file)
{
    FileEntry& entry = m_files.at(file);
    // Neighbouring pages go out in one write; most changes of one stored test touch a few
    // leaves at the right edge of each tree.
    constexpr std::size_t kRun = 64;
    std::string run;
    std::uint32_t runStart = 0;
    std::vector<Frame*> runFrames;
    auto writeRun = [&]() -> Status {
        if (runFrames.empty()) return {};
        if (Status st = entry.file->WriteAt(runStart, run); !st.ok()) return st;
        for (Frame* f : runFrames) {
            f->dirty = false;
            entry.dirty.erase(f->offset);
        }
        m_pagesWritten += runFrames.size();
        run.clear();
        runFrames.clear();
        return {};
    };
    const std::vector<std::uint32_t> offsets(entry.dirty.begin(), entry.dirty.end());
    for (std::uint32_t offset : offsets) {
        Frame* frame = m_map.at(KeyOf(file, offset));
        // A run ends at a gap or after 64 pages. With dirty pages at P, P+1 and P+3 page sizes,
        // two writes go out.
        if (!runFrames.empty() && (offset != runStart + run.size() || runFrames.size() == kRun))
            if (Status st = writeRun(); !st.ok()) return st;
        if (runFrames.empty()) runStart = offset;
        run.append(frame->data, kNtxPageSize);
        runFrames.push_back(frame);
    }
    return writeRun();
}

// Counts frames held at least once, not the total number of pins.
std::size_t CPageCache::PagesPinned() const
{
    std::size_t pinned = 0;
    for (const auto& entry : m_map) pinned += entry.second->pins > 0 ? 1 : 0;
    return pinned;
}

// An unregistered file reports no dirty pages.
bool CPageCache::HasDirty(FileId file) const
{
    auto it = m_files.find(file);
    return it != m_files.end() && !it->second.dirty.empty();
}

}  // namespace xbase
