// Drives the engine with random steps on a table shaped like Tests (its three tags, one unique,
// and a fourth whose long key fits four entries a page, so that its tree grows to four levels
// and more within a few dozen rows) with the page cache forced down to a few pages, so that
// pages are evicted and read again inside every operation. After each step the table is
// flushed, as the document does after each stored test, and every NTX file is walked by the
// independent walker (and, every few steps, by Perl's reader) and compared with a plain
// in-memory model; orders and seeks through the engine are checked against the model too.
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "XbaseTestSupport.h"
#include "platform/xbase/DataFile.h"
#include "platform/xbase/PageCache.h"
#include "support/TestSupport.h"

namespace {

using namespace xbase;

struct Row {
    std::string keyno, parent, from, to, op;
    bool deleted = false;
};

constexpr int kTags = 4;

// The Tests tags and one of 32 + 32 + 32 + 32 + 32 bytes: four keys a page, two at least.
std::vector<TagInfo> ModelTags()
{
    std::vector<TagInfo> tags = xbase_test::TestsTags();
    tags.push_back({"Long", "UPPER(TO) + FROM + OPERATOR + COMPANY + CONTRACTOR", false});
    return tags;
}

std::string Pad(std::string s, std::size_t width)
{
    s.resize(width, ' ');
    return s;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// The key each tag gives a row, as the tag's expression defines it.
std::string ModelKey(int tag, const Row& r)
{
    switch (tag) {
    case 0: return r.keyno;
    case 1: return r.parent;
    case 2: return Upper(Pad(r.from, 32)) + Upper(Pad(r.to, 32));
    default: return Upper(Pad(r.to, 32)) + Pad(r.from, 32) + Pad(r.op, 32) + std::string(64, ' ');
    }
}

class CModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        CPageCache::Instance().SetCapacity(6);
        m_path = m_dir.Path("Tests");
        ASSERT_EQ(m_table.Create(m_path, xbase_test::TestsFields()), 0);
        ASSERT_EQ(m_table.CreateIndexes(m_dir.Path(""), ModelTags()), 0) << m_table.ErrorText();
        BindTags();
    }

    void TearDown() override
    {
        (void)m_table.Close();
        CPageCache::Instance().SetCapacity(CPageCache::kDefaultCapacity);
    }

    void BindTags()
    {
        for (int i = 0; i < kTags; ++i) {
            m_tags[i] = m_table.Tag(ModelTags()[i].name);
            ASSERT_NE(m_tags[i], nullptr);
        }
        m_keyno = m_table.FieldIndex("KEYNO");
        m_parent = m_table.FieldIndex("PARENT");
        m_from = m_table.FieldIndex("FROM");
        m_to = m_table.FieldIndex("TO");
        m_op = m_table.FieldIndex("OPERATOR");
    }

    // A clean close leaves files that the next open trusts: nothing is built again.
    void Reopen()
    {
        ASSERT_EQ(m_table.Close(), 0);
        ASSERT_EQ(m_table.Open(m_path), 0) << m_table.ErrorText();
        for (const TagInfo& t : ModelTags()) ASSERT_EQ(m_table.OpenIndex(m_dir.Path(t.name)), 0) << m_table.ErrorText();
        ASSERT_FALSE(m_table.IndexesNeedBuilding());
        BindTags();
    }

    std::string RandomText(std::size_t maxLength)
    {
        static const char letters[] = "aAbBcC -";
        std::string s(std::uniform_int_distribution<std::size_t>(0, maxLength)(m_rng), ' ');
        for (char& c : s) c = letters[std::uniform_int_distribution<int>(0, 7)(m_rng)];
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    std::string RandomKey(int range)
    {
        std::string n = std::to_string(std::uniform_int_distribution<int>(0, range)(m_rng));
        return std::string(7 - n.size(), '0') + n;
    }

    bool KeynoTaken(const std::string& keyno, std::size_t except) const
    {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (i != except && m_rows[i].keyno == keyno) return true;
        return false;
    }

    // (key, recno) of every row in a tag's order, as the model sees it.
    std::vector<std::pair<std::string, std::uint32_t>> ModelOrder(int tag) const
    {
        std::vector<std::pair<std::string, std::uint32_t>> order;
        for (std::size_t i = 0; i < m_rows.size(); ++i) order.emplace_back(ModelKey(tag, m_rows[i]), static_cast<std::uint32_t>(i + 1));
        std::sort(order.begin(), order.end());
        return order;
    }

    void CheckOrders()
    {
        ASSERT_EQ(m_table.RecCount(), m_rows.size());
        for (int tag = 0; tag < kTags; ++tag) {
            SCOPED_TRACE("tag " + std::to_string(tag));
            const auto expected = ModelOrder(tag);
            m_table.SelectTag(m_tags[tag]);
            std::vector<std::uint32_t> forward, backward;
            for (int rc = m_table.Top(); rc == 0; rc = m_table.Skip(1)) {
                forward.push_back(m_table.RecNo());
                ASSERT_EQ(m_table.Deleted(), m_rows[m_table.RecNo() - 1].deleted);
                ASSERT_EQ(m_table.KeyText(), ModelKey(tag, m_rows[m_table.RecNo() - 1]));
            }
            ASSERT_TRUE(m_table.Eof());
            for (int rc = m_table.Skip(-1); rc == 0; rc = m_table.Skip(-1)) backward.push_back(m_table.RecNo());
            std::reverse(backward.begin(), backward.end());
            std::vector<std::uint32_t> want;
            for (const auto& e : expected) want.push_back(e.second);
            ASSERT_EQ(forward, want);
            ASSERT_EQ(backward, want);
        }
    }

    void CheckSeek(int tag, const std::string& text)
    {
        SCOPED_TRACE("seek '" + text + "' in tag " + std::to_string(tag));
        const auto order = ModelOrder(tag);
        auto it = std::lower_bound(order.begin(), order.end(), std::make_pair(text, std::uint32_t{0}));
        m_table.SelectTag(m_tags[tag]);
        const int rc = m_table.Seek(text);
        if (it == order.end()) {
            EXPECT_EQ(rc, r4::kEof);
            EXPECT_TRUE(m_table.Eof());
            return;
        }
        EXPECT_EQ(rc, it->first.compare(0, text.size(), text) == 0 ? 0 : r4::kAfter);
        EXPECT_EQ(m_table.RecNo(), it->second);
    }

    // The rows under one whole key, listed from the tag alone, and any one of them; the
    // current row stays where it was.
    void CheckKeyRows(int tag, const std::string& text)
    {
        SCOPED_TRACE("rows of '" + text + "' in tag " + std::to_string(tag));
        std::vector<std::uint32_t> want;
        for (const auto& [key, recno] : ModelOrder(tag))
            if (key.compare(0, text.size(), text) == 0 && key.find_first_not_of(' ', text.size()) == std::string::npos)
                want.push_back(recno);
        m_table.SelectTag(m_tags[tag]);
        const std::uint32_t standing = m_table.RecNo();
        std::vector<std::uint32_t> recnos;
        ASSERT_EQ(m_table.KeyRecnos(text, recnos), 0) << m_table.ErrorText();
        EXPECT_EQ(recnos, want);
        std::uint32_t any = 0;
        ASSERT_EQ(m_table.AnyKeyRecno(text, any), 0) << m_table.ErrorText();
        if (want.empty()) EXPECT_EQ(any, 0u);
        else EXPECT_NE(std::find(want.begin(), want.end(), any), want.end());
        EXPECT_EQ(m_table.RecNo(), standing);
    }

    // Perl's reader too, where it can (trees of two levels at most), when `withPerl`: it
    // starts an interpreter each time, so it is asked every few steps only.
    void CheckNtxFiles(bool withPerl = false)
    {
        for (int tag = 0; tag < kTags; ++tag) {
            const std::string file = m_dir.Path(ModelTags()[tag].name + ".NTX");
            const auto dump = m_walker.Walk(file);
            std::vector<std::pair<std::string, unsigned>> want;
            for (const auto& [key, recno] : ModelOrder(tag)) want.emplace_back(xbase_test::Hex(key), recno);
            ASSERT_EQ(dump.keys, want) << "tag " << tag;
            m_deepest[tag] = std::max(m_deepest[tag], dump.depth);
            if (withPerl && dump.depth <= 2) {
                ASSERT_EQ(xbase_test::ParseNtxDump(xbase_test::RunPeer("perl_ntx_walk.pl", file)).keys, want)
                    << "Perl, tag " << tag;
                ++m_perlChecks;
            }
        }
    }

    void Append()
    {
        Row r{RandomKey(600), RandomKey(15), RandomText(32), RandomText(32), RandomText(32)};
        ASSERT_EQ(m_table.AppendStart(), 0);
        m_table.Blank();
        ASSERT_EQ(m_table.AssignField(m_keyno, r.keyno), 0);
        ASSERT_EQ(m_table.AssignField(m_parent, r.parent), 0);
        ASSERT_EQ(m_table.AssignField(m_from, r.from), 0);
        ASSERT_EQ(m_table.AssignField(m_to, r.to), 0);
        ASSERT_EQ(m_table.AssignField(m_op, r.op), 0);
        const int rc = m_table.Append();
        if (KeynoTaken(r.keyno, m_rows.size())) {
            ASSERT_EQ(rc, r4::kUnique);
            ASSERT_EQ(m_table.GoEof(), 0);  // leaves the refused row behind
        } else {
            ASSERT_EQ(rc, 0) << m_table.ErrorText();
            m_rows.push_back(r);
        }
    }

    void ChangeKeys(bool commitByMove)
    {
        if (m_rows.empty()) return;
        const std::size_t i = std::uniform_int_distribution<std::size_t>(0, m_rows.size() - 1)(m_rng);
        ASSERT_EQ(m_table.Go(static_cast<std::uint32_t>(i + 1)), 0);
        Row changed = m_rows[i];
        switch (std::uniform_int_distribution<int>(0, 3)(m_rng)) {
        case 0: changed.keyno = RandomKey(600); break;
        case 1: changed.parent = RandomKey(15); break;
        case 2: changed.from = RandomText(32); break;
        default: changed.op = RandomText(32); break;
        }
        ASSERT_EQ(m_table.AssignField(m_keyno, changed.keyno), 0);
        ASSERT_EQ(m_table.AssignField(m_parent, changed.parent), 0);
        ASSERT_EQ(m_table.AssignField(m_from, changed.from), 0);
        ASSERT_EQ(m_table.AssignField(m_op, changed.op), 0);
        const int rc = commitByMove ? m_table.Top() : m_table.Flush();
        if (KeynoTaken(changed.keyno, i)) {
            ASSERT_EQ(rc, r4::kUnique);
        } else {
            ASSERT_TRUE(rc == 0 || rc == r4::kEof) << rc << " " << m_table.ErrorText();
            m_rows[i] = changed;
        }
    }

    void DeleteOrRecall()
    {
        if (m_rows.empty()) return;
        const std::size_t i = std::uniform_int_distribution<std::size_t>(0, m_rows.size() - 1)(m_rng);
        ASSERT_EQ(m_table.Go(static_cast<std::uint32_t>(i + 1)), 0);
        if (m_rows[i].deleted) m_table.Recall();
        else m_table.Delete();
        ASSERT_EQ(m_table.Unlock(), 0);
        m_rows[i].deleted = !m_rows[i].deleted;
    }

    void Pack()
    {
        ASSERT_EQ(m_table.Pack(), 0) << m_table.ErrorText();
        std::erase_if(m_rows, [](const Row& r) { return r.deleted; });
    }

    TempFolder m_dir;
    std::string m_path;
    CDataFile m_table;
    CTag* m_tags[kTags] = {};
    int m_keyno = -1, m_parent = -1, m_from = -1, m_to = -1, m_op = -1;
    xbase_test::CNtxWalker m_walker;
    int m_deepest[kTags] = {};
    int m_perlChecks = 0;
    std::vector<Row> m_rows;
    std::mt19937 m_rng{20260514};
};

TEST_F(CModelTest, EveryTagAndSeekAgreeWithTheModelAfterEachStep)
{
    const int kSteps = 1500;
    for (int step = 0; step < kSteps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int dice = std::uniform_int_distribution<int>(0, 999)(m_rng);
        if (dice < 450) Append();
        else if (dice < 700) ChangeKeys(dice % 2 == 0);
        else if (dice < 950) DeleteOrRecall();
        else if (dice < 965) Pack();
        else Reopen();
        if (HasFatalFailure()) return;
        ASSERT_EQ(m_table.Flush(), 0) << m_table.ErrorText();
        ASSERT_EQ(CPageCache::Instance().PagesPinned(), 0u);  // no operation leaves a page held
        CheckNtxFiles(step % 50 == 0 || dice >= 950);
        if (HasFatalFailure()) return;
        if (step % 5 == 0 || dice >= 950) CheckOrders();
        if (HasFatalFailure()) return;
        for (int tag = 0; tag < kTags; ++tag) {
            const std::string text = tag == 2 || tag == 3 ? Upper(RandomText(3)) : RandomKey(tag == 0 ? 600 : 15).substr(0, 5);
            CheckSeek(tag, text);
            CheckKeyRows(tag, text);
            if (!m_rows.empty()) {
                const Row& r = m_rows[std::uniform_int_distribution<std::size_t>(0, m_rows.size() - 1)(m_rng)];
                CheckSeek(tag, ModelKey(tag, r));
                // As a caller gives it: trailing blanks cut.
                std::string key = ModelKey(tag, r);
                key.erase(key.find_last_not_of(' ') + 1);
                CheckKeyRows(tag, key);
            }
            if (HasFatalFailure()) return;
        }
    }
    CheckOrders();
    ASSERT_EQ(m_table.Close(), 0);
    CheckNtxFiles();
    EXPECT_GE(m_deepest[3], 4) << "the long keys' tree never reached four levels";
    EXPECT_GE(m_deepest[2], 3);
    EXPECT_GT(m_perlChecks, 0) << "no tree stayed shallow enough for Perl's reader";
}

}  // namespace
