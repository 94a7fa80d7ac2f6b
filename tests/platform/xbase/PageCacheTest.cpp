// The page cache holds at most its capacity of pages that nobody holds, writes a changed page
// back before it lets it go, and never hands one frame out for two pages at once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/xbase/File.h"
#include "platform/xbase/PageCache.h"
#include "support/TestSupport.h"

namespace {

using namespace xbase;

class CPageCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string image;
        for (char page = 'a'; page <= 'f'; ++page) image += std::string(kNtxPageSize, page);
        WriteFileText(m_dir.Path("pages"), image);
        ASSERT_TRUE(m_file.Open(m_dir.Path("pages")).ok());
        m_id = m_cache.Register(m_file);
    }
    void TearDown() override
    {
        m_cache.Unregister(m_id);
        m_cache.SetCapacity(CPageCache::kDefaultCapacity);
    }
    CPageRef Read(std::uint32_t page)
    {
        Result<CPageRef> ref = m_cache.Read(m_id, page * kNtxPageSize);
        EXPECT_TRUE(ref.ok()) << ref.status().message();
        return ref.ok() ? std::move(ref.value()) : CPageRef();
    }
    char OnDisk(std::uint32_t page) { return ReadFileText(m_dir.Path("pages"))[page * kNtxPageSize]; }

    TempFolder m_dir;
    CFile m_file;
    CPageCache& m_cache = CPageCache::Instance();
    CPageCache::FileId m_id = 0;
};

TEST_F(CPageCacheTest, AChangedPageIsWrittenWhenEvictedAndReadBackFromDisk)
{
    m_cache.SetCapacity(2);
    {
        CPageRef page = Read(1);
        page.Data()[0] = 'X';
        page.MarkDirty();
    }
    EXPECT_EQ(OnDisk(1), 'b');  // still only in the cache
    for (std::uint32_t p : {2u, 3u, 4u}) (void)Read(p);
    EXPECT_EQ(OnDisk(1), 'X');
    EXPECT_LE(m_cache.PagesHeld(), 2u);
    EXPECT_EQ(Read(1).Data()[0], 'X');
}

TEST_F(CPageCacheTest, HeldPagesOutgrowTheCapacityAndNeverShareAFrame)
{
    m_cache.SetCapacity(1);
    std::vector<CPageRef> held;
    for (std::uint32_t p = 1; p <= 5; ++p) {
        held.push_back(Read(p));
        held.back().Data()[1] = static_cast<char>('0' + p);
        held.back().MarkDirty();
    }
    for (std::uint32_t p = 1; p <= 5; ++p) EXPECT_EQ(held[p - 1].Data()[1], '0' + p);
    EXPECT_EQ(m_cache.PagesPinned(), 5u);
    held.clear();
    ASSERT_TRUE(m_cache.Flush(m_id).ok());
    const std::string file = ReadFileText(m_dir.Path("pages"));
    for (std::uint32_t p = 1; p <= 5; ++p) EXPECT_EQ(file[p * kNtxPageSize + 1], '0' + p);
    (void)Read(0);  // the next read brings the cache back within its capacity
    EXPECT_LE(m_cache.PagesHeld(), 1u);
}

// Misses in file order read the next pages in the same read; a page read ahead never takes the
// place of the cached one, which may hold changes the file does not have yet.
TEST_F(CPageCacheTest, PagesReadAheadNeverReplaceTheCachedOnes)
{
    m_cache.SetCapacity(8);
    {
        CPageRef changed = Read(3);
        changed.Data()[0] = 'X';
        changed.MarkDirty();
    }
    (void)Read(1);
    const std::uint64_t readBefore = m_cache.PagesRead();
    (void)Read(2);  // after a miss at page 1: a walk, pages 2 and on come together
    EXPECT_GT(m_cache.PagesRead() - readBefore, 1u);
    EXPECT_EQ(Read(3).Data()[0], 'X');
    EXPECT_EQ(Read(4).Data()[0], 'e');
    EXPECT_EQ(OnDisk(3), 'd');
}

TEST_F(CPageCacheTest, APagePastTheEndOfTheFileIsBadFormat)
{
    Result<CPageRef> ref = m_cache.Read(m_id, 6 * kNtxPageSize);
    ASSERT_FALSE(ref.ok());
    EXPECT_EQ(ref.status().code(), Errc::BadFormat);
}

}  // namespace
