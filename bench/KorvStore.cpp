/*
 * Runs the benchmark's stores and listings through the program's own document and job tree. Open
 * must succeed before any store or listing. Jobs go into both the Master rows and the tree, and
 * tests are stored either the way the tester's writer does or as a whole upload through
 * StoreWholeTest. Jobs are listed or shown through the same LoadGridRows call the job window uses.
 * The constructor puts the store's string source into the shared theGlobals, and the destructor
 * clears that pointer.
 */
#include "KorvStore.h"

#include "browse/GridLoader.h"
#include "browse/GridRowSet.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "database/TableFactory.h"
#include "database/TableWalk.h"
#include "platform/Numbers.h"
#include "seams/StringIds.h"

// Only the sub-test name that the length lookup matches on is supplied; every other id yields an
// empty string.
std::string CKorvStore::CStrings::String(std::uint32_t id) const
{
    return id == ids::kLengthSubTest ? "Length" : std::string();  // GetTestLength looks for it
}

// The string source is installed globally and the job tree is handed to the document's views
// before any table opens. A caller may replace theGlobals.m_pStrings afterwards, as both
// benchmarks do with a language library.
CKorvStore::CKorvStore()
{
    theGlobals.m_pStrings = &m_strings;
    m_doc.Views().SetJobTree(&m_tree);
}

CKorvStore::~CKorvStore()
{
    // Closes only while tables are still open, then clears the global string pointer, whichever
    // source it holds by then.
    if (m_doc.TablesOpen()) Close();
    theGlobals.m_pStrings = nullptr;
}

bool CKorvStore::Create(const std::string& folder) { return CreateEmptyTables(folder) == 0; }

bool CKorvStore::Open(const std::string& folder)
{
    theGlobals.m_DatabaseFolder = folder;
    if (!m_doc.OpenTables()) return false;
    // The command is created on the first successful Open only and kept across later Opens, so
    // every store of this object's life runs inside that one command.
    if (!m_command) m_command.emplace(m_doc);
    (void)m_tree.Rebuild();  // a new folder has no root job yet: its tree stays empty
    return true;
}

bool CKorvStore::Close() { return m_doc.CloseTables(); }

std::string CKorvStore::AddJob(const std::string& name, const std::string& parentKey)
{
    // Without a parent, the job is a root of Type "R" under "0000000"; with one, it is Type "C"
    // under that key. Its tree node goes under the parent's node, or at the top for a root.
    CMasterRecord job{};
    job[rec::MasParent] = "0000000";
    job[rec::MasType] = "R";
    if (!parentKey.empty()) {
        job[rec::MasParent] = parentKey;
        job[rec::MasType] = "C";
    }
    job[rec::MasName] = name;
    const std::string key = m_doc.Jobs().SaveJob(job, "");
    m_tree.InsertNode(key, name, 0, parentKey.empty() ? nullptr : m_tree.FindNodeByKey(parentKey));
    return key;
}

void CKorvStore::Receive(const std::string& jobKey)
{
    m_tree.SetCurrentNode(m_tree.FindNodeByKey(jobKey));
    m_doc.Upload().SetUploadJob(jobKey);
}

std::string CKorvStore::FindCable(const CCableRecord& cable)
{
    UCable& t = m_doc.Tables().Get<UCable>();
    std::string key;
    // Walks the Cable table by its name tag from the cable's name and takes the KeyNo of the first
    // row CompareRecord accepts. The key stays empty when the walk ends without a match.
    for (CTableWalk row(t, t.NameTag(), cable[rec::CabName]); row.Valid(); row.Next()) {
        if (t.CompareRecord(cable)) {
            t.GetString(key, t.Field("KeyNo"));
            break;
        }
    }
    return key;
}

std::string CKorvStore::CableKey(CCableRecord& cable)
{
    const std::string key = FindCable(cable);
    return key.empty() ? m_doc.Tests().SaveCable(cable, "") : key;
}

std::string CKorvStore::Store(UploadTest& u, bool flush)
{
    u.test[rec::TestCableKey] = CableKey(u.cable);
    const std::string key = m_doc.Tests().SaveTest(u.test, "");
    // An empty key from SaveTest or a refused row returns "" before any flush. A failed flush also
    // returns "", though the rows are already written by then.
    if (key.empty() || !WriteRows(u, key)) return {};
    if (flush && !m_doc.Durability().FlushTables()) return {};
    return key;
}

bool CKorvStore::WriteRows(UploadTest& u, const std::string& key)
{
    // Every row under a key of its own, or the test does not count as stored: a sub-test without
    // a key would leave its results with an empty Parent.
    u.wiremap[rec::WireParent] = key;
    if (!m_doc.Tests().AddWiremap(u.wiremap)) return false;
    for (std::size_t s = 0; s < u.subTests.size(); ++s) {
        u.subTests[s][rec::SubParent] = key;
        const std::string subKey = m_doc.Tests().SaveSubTest(u.subTests[s], "");
        if (subKey.empty()) return false;
        for (CResultRecord& r : u.results[s]) {
            r[rec::ResParent] = subKey;
            if (!m_doc.Tests().AddResults(r)) return false;
        }
    }
    return true;
}

std::string CKorvStore::StoreAsUpload(UploadTest& u, bool held)
{
    std::string cableKey = FindCable(u.cable);
    // The keys are checked before anything is written, so a refusal leaves the tables untouched.
    // For example, a known cable with three sub-tests asks for 1 test, 3 sub-tests and 0 cables.
    const KeysNeeded needed{1, static_cast<int>(u.subTests.size()), cableKey.empty() ? 1 : 0};
    if (!m_doc.RowWriter().KeysLeftFor(needed)) return {};
    if (cableKey.empty()) cableKey = m_doc.Tests().SaveCable(u.cable, "");
    u.test[rec::TestCableKey] = cableKey;
    TestStoreWriters writers;
    writers.saveTest = [this](CTestRecord& row, const std::string& key) { return m_doc.Tests().SaveTest(row, key); };
    writers.writeRows = [this, &u](const std::string& key) { return WriteRows(u, key); };
    writers.flush = [this] { return m_doc.Durability().FlushTables(); };
    if (held)
        writers.finish = [this](const CTestRecord& row, const std::string& key) { m_doc.Tests().FinishTestWhenDurable(row, key); };
    std::string key;
    return StoreWholeTest(u.test, writers, key) == TestStore::Written ? key : std::string();
}

int CKorvStore::FinishedTests(const std::string& jobKey)
{
    UTests& tests = m_doc.Tables().Get<UTests>();
    // The filter is cleared first so that one left from earlier use cannot narrow the walk. Empty
    // and unfinished Status values are not counted.
    tests.ClearFilter();
    const FieldHandle status = tests.Field("Status");
    int finished = 0;
    for (CTableWalk row(tests, tests.ParentTag(), jobKey); row.Valid(); row.Next()) {
        std::string value;
        tests.GetString(value, status);
        finished += !value.empty() && value != kUnfinishedTestStatus;
    }
    return finished;
}

ListedJob CKorvStore::ListJob(const std::string& jobKey)
{
    CGridRowSet rows;
    LoadGridRows(theGlobals, m_window, jobKey, UNITS_METERS, rows, nullptr);
    ListedJob listed;
    for (std::size_t i = 0; i < rows.Size(); ++i) listed.Add(rows.At(i).key, ParseDoubleLoose(rows.At(i).length));
    return listed;
}

int CKorvStore::ShowJob(const std::string& jobKey)
{
    // The grid is registered with the views before Reload so that the reports can walk its rows.
    // The loaded count then goes to the views, and the scope is set to the whole job.
    m_tree.SetCurrentNode(m_tree.FindNodeByKey(jobKey));
    m_doc.Views().SetTestGrid(&m_grid);
    const int loaded =
        m_grid.Reload([&](CGridRowSet& rows) { return LoadGridRows(theGlobals, m_window, jobKey, 2, rows, nullptr); });
    m_doc.Views().SetTestCount(loaded);
    m_scope.SetWholeJob(true);
    return loaded;
}
