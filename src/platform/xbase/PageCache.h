// The bounded cache of index pages shared by every open NTX file of the process: a page is read
// when first needed, changed in place, and written back when it is evicted or its file is
// flushed. Whatever the size of the folder, the cache holds at most Capacity() pages, plus the
// few that an operation holds pinned while it works on them.
//
// The engine runs on one thread (see DataFile.h); so does the cache.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Result.h"
#include "platform/xbase/NtxFormat.h"

namespace xbase {

class CFile;
class CPageCache;

namespace page_cache_detail {
struct Frame {
    std::uint32_t file = 0;
    std::uint32_t offset = 0;
    int pins = 0;
    bool dirty = false;
    bool checked = false;  // the owner has checked the bytes read from disk
    Frame* newer = nullptr;
    Frame* older = nullptr;
    alignas(8) char data[kNtxPageSize];
};
}  // namespace page_cache_detail

// A page held in the cache: it is not evicted while a reference to it lives.
class CPageRef {
public:
    CPageRef() = default;
    CPageRef(const CPageRef& other);
    CPageRef& operator=(const CPageRef& other);
    CPageRef(CPageRef&& other) noexcept : m_frame(other.m_frame) { other.m_frame = nullptr; }
    CPageRef& operator=(CPageRef&& other) noexcept;
    ~CPageRef() { Release(); }

    explicit operator bool() const { return m_frame != nullptr; }
    char* Data() { return m_frame->data; }
    const char* Data() const { return m_frame->data; }
    std::uint32_t Offset() const { return m_frame->offset; }
    bool Checked() const { return m_frame->checked; }
    void SetChecked() { m_frame->checked = true; }
    // The page will be written back (at eviction or at its file's flush).
    void MarkDirty();

private:
    friend class CPageCache;
    explicit CPageRef(page_cache_detail::Frame* frame);
    void Release();

    page_cache_detail::Frame* m_frame = nullptr;
};

class CPageCache {
public:
    using FileId = std::uint32_t;

    static CPageCache& Instance();
    // A few MB: enough for the upper levels and the working leaves of every index of a folder.
    static constexpr std::size_t kDefaultCapacity = 4096;

    // Pages kept at most; tests force a tiny cache to drive eviction through every operation.
    void SetCapacity(std::size_t pages);
    std::size_t Capacity() const { return m_capacity; }

    // Pages of `file` are read from it and written back to it until Unregister.
    FileId Register(CFile& file);
    // Forgets the file's pages, written or not (flush first to keep them).
    void Unregister(FileId file);

    // The page at `offset`, read from the file when it is not cached. A page cut short by the
    // end of the file is BadFormat.
    [[nodiscard]] Result<CPageRef> Read(FileId file, std::uint32_t offset);
    // The page at `offset` filled with zeros, without reading: a page about to be written whole.
    [[nodiscard]] Result<CPageRef> Fresh(FileId file, std::uint32_t offset);
    // Writes the file's changed pages in offset order, neighbours in one write.
    [[nodiscard]] Status Flush(FileId file);
    bool HasDirty(FileId file) const;

    // Counters for benchmarks and tests: pages read from disk and written to it.
    std::uint64_t PagesRead() const { return m_pagesRead; }
    std::uint64_t PagesWritten() const { return m_pagesWritten; }
    std::size_t PagesHeld() const { return m_map.size(); }
    std::size_t PagesPinned() const;

private:
    friend class CPageRef;
    using Frame = page_cache_detail::Frame;
    struct FileEntry {
        CFile* file;
        std::set<std::uint32_t> dirty;  // offsets of changed pages
        std::uint32_t lastMiss = 0;     // the last page read from disk
    };
    static constexpr std::size_t kReadAheadPages = 8;
    static constexpr std::uint32_t kWalkGap = 4 * kNtxPageSize;

    CPageCache() = default;
    static std::uint64_t KeyOf(FileId file, std::uint32_t offset) { return (std::uint64_t{file} << 32) | offset; }
    [[nodiscard]] Result<Frame*> Acquire(FileId file, std::uint32_t offset);
    [[nodiscard]] Status Evict(Frame* frame);
    [[nodiscard]] Status WriteFrame(Frame& frame);
    void Unlink(Frame* frame);
    void LinkNewest(Frame* frame);
    void Touch(Frame* frame);
    void Forget(Frame* frame);
    void MarkDirty(Frame* frame);

    std::size_t m_capacity = kDefaultCapacity;
    std::unordered_map<std::uint64_t, Frame*> m_map;
    std::vector<std::unique_ptr<Frame>> m_frames;  // every frame made
    std::vector<Frame*> m_spare;                   // frames holding no page
    Frame* m_newest = nullptr;
    Frame* m_oldest = nullptr;
    std::unordered_map<FileId, FileEntry> m_files;
    FileId m_nextFile = 1;
    std::string m_readBuffer;
    std::uint64_t m_pagesRead = 0;
    std::uint64_t m_pagesWritten = 0;
};

}  // namespace xbase
