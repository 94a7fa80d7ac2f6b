/*
 * Builds a fresh database folder with a document over it for a test, and offers ways to fill,
 * inspect and check that folder. Make creates empty tables and attaches the fake panes, dialogs,
 * host and profile writer to the document. It then saves a root job and a wastebasket and makes
 * the folder durable. The other methods add jobs and tests through the document's table classes
 * and show keys in a grid. Dump and CheckFolder close the tables and run the korvdb tool on the
 * folder, so the tables are closed after either call.
 */
#include "support/DocumentFolder.h"
#include "support/GridKeys.h"

#include <sstream>

#include "core/ReportSource.h"
#include "database/TableFactory.h"
#include "database/TableWalk.h"
#include "seams/StringIds.h"

// A failed ASSERT inside Make returns from Make only, and every step after it is left undone.
DocumentFolder::DocumentFolder(CodePage cp) { Make(cp); }

DocumentFolder::~DocumentFolder()
{
    // Closes the tables only when they are still open, since Dump, CheckFolder or CloseForPeer may
    // already have closed them.
    if (doc.TablesOpen()) doc.CloseTables();
}

void DocumentFolder::Make(CodePage cp)
{
    strings.texts[ids::kLengthSubTest] = "Length";
    // The tables' driver comes from the code page; zero means they were created.
    ASSERT_EQ(CreateEmptyTables(dir.Path(), DriverFromCodePage(cp)), 0u);
    window.SetTreePane(&treePane);
    window.SetGridPane(&grid);
    doc.Views().SetJobTree(&tree);
    doc.Views().SetTestGrid(&gridState);
    doc.SetDialogs(&dialogs);
    doc.SetHost(&host);
    doc.SetProfileWriter(&profile);
    ASSERT_TRUE(doc.OnNewDocument());

    CMasterRecord root{};
    // "0000000" is a parent key that no job has, because the first key saved is "0000001".
    root[rec::MasParent] = "0000000";
    root[rec::MasName] = "KORV";
    root[rec::MasType] = "R";
    rootKey = doc.Jobs().SaveJob(root, "");
    // Pins the keys an empty folder hands out: the root first, then the wastebasket with
    // "0000002".
    ASSERT_EQ(rootKey, "0000001");
    // The wastebasket copies the root record and changes only its parent, name and type.
    CMasterRecord waste = root;
    waste[rec::MasParent] = rootKey;
    waste[rec::MasName] = "Wastebasket";
    waste[rec::MasType] = "T";
    wasteKey = doc.Jobs().SaveJob(waste, "");
    ASSERT_EQ(wasteKey, "0000002");
    // The tree as a job window opening the folder builds it: the root current.
    ASSERT_EQ(tree.Rebuild(), 0);
    ASSERT_EQ(tree.GetCurrentNode(), tree.GetRootNode());
    ASSERT_TRUE(ui.lists.empty());
    // File New ends with everything on the disk and the folder's durable point recorded.
    ASSERT_TRUE(doc.Durability().MakeDurable());
    // Made only after every step above has passed, because a failed ASSERT returns from Make
    // first.
    testCommand.emplace(doc);
}

std::string DocumentFolder::MakeJob(const std::string& name, const std::string& parentKey, const std::string& type)
{
    CMasterRecord job{};
    job[rec::MasParent] = parentKey;
    job[rec::MasName] = name;
    job[rec::MasType] = type;
    const std::string key = doc.Jobs().SaveJob(job, "");
    EXPECT_FALSE(key.empty()) << name;
    // Type "T" marks a wastebasket, the same type Make gives the folder's own wastebasket.
    const int flags = type == "T" ? node_flags::kWastebasket : 0;
    // The parent must already be in the tree, since NodeOf looks its node up by key.
    EXPECT_NE(tree.InsertNode(key, name, flags, NodeOf(parentKey)), nullptr) << name;
    return key;
}

JobNode* DocumentFolder::NodeOf(const std::string& key) { return tree.FindNodeByKey(key); }

void DocumentFolder::ShowInGrid(const std::vector<std::string>& testKeys) { ShowKeysInGrid(gridState, testKeys); }

void ShowKeysInGrid(CTestGridState& grid, const std::vector<std::string>& testKeys)
{
    // Appends one row per key with only the key set, and returns the row count: three keys give
    // three rows.
    grid.Reload([&](CGridRowSet& rows) {
        for (const std::string& key : testKeys) {
            GridRow row;
            row.key = key;
            rows.Append(row);
        }
        return static_cast<int>(testKeys.size());
    });
}

CTestRecord DocumentFolder::MakeTest(const std::string& jobKey, const std::string& from, const std::string& to,
                                   const std::string& date, const std::string& time, const std::string& serial,
                                   const std::string& status)
{
    // Every field except the parent, the ends, date, time, serial and status is fixed, so two
    // calls with equal arguments give equal records.
    CTestRecord t{};
    t[rec::TestParent] = jobKey;
    t[rec::TestFrom] = from;
    t[rec::TestTo] = to;
    t[rec::TestType] = "AU";
    t[rec::TestTests] = "W:L:";
    t[rec::TestStatus] = status;
    t[rec::TestResult] = "P";
    t[rec::TestDate] = date;
    t[rec::TestTime] = time;
    t[rec::TestOperator] = "Ann";
    t[rec::TestNESerialNo] = serial;
    t[rec::TestCableKey] = "0000001";
    return t;
}

std::string DocumentFolder::StoreUpload(CTestRecord test, int subTests, int resultsEach, const std::string& tag,
                                        bool flush)
{
    const std::string key = doc.Tests().SaveTest(test, "");
    // When the test itself was not stored, nothing else is written and the empty key tells the
    // caller.
    if (key.empty()) return key;
    CWiremapRecord wire{};
    wire[rec::WireParent] = key;
    wire[rec::WireData] = "12345678-" + tag;
    wire[rec::WireResult] = "P";
    EXPECT_TRUE(doc.Tests().AddWiremap(wire));
    for (int s = 0; s < subTests; ++s) {
        CSubTestRecord sub{};
        sub[rec::SubParent] = key;
        // The tag marks the rows of one upload apart from another's: sub-test 1 with tag "new" is
        // named "Sub1-new".
        sub[rec::SubName] = "Sub" + std::to_string(s) + "-" + tag;
        sub[rec::SubType] = "K";
        sub[rec::SubResult] = "P";
        const std::string subKey = doc.Tests().SaveSubTest(sub, "");
        EXPECT_FALSE(subKey.empty());
        for (int r = 0; r < resultsEach; ++r) {
            CResultRecord res{};
            // Each result's parent is its sub-test's key, and each sub-test's parent is the test's
            // key.
            res[rec::ResParent] = subKey;
            res[rec::ResName] = "Res" + std::to_string(r) + "-" + tag;
            res[rec::ResNoColumns] = "3";
            EXPECT_TRUE(doc.Tests().AddResults(res));
        }
    }
    if (flush) {
        EXPECT_TRUE(doc.Durability().FlushTables());
    }
    return key;
}

void DocumentFolder::Receive(const std::string& jobKey)
{
    // Points both the tree's current node and the upload job at jobKey.
    tree.SetCurrentNode(NodeOf(jobKey));
    doc.Upload().SetUploadJob(jobKey);
}

std::string DocumentFolder::ChildJob(const std::string& parentKey, const std::string& name)
{
    // Reads every master row in turn; the first job with this parent and name wins, and "" means
    // none has them.
    for (const std::string& key : Keys(doc.Tables().Get<UMaster>())) {
        CMasterRecord job{};
        doc.Tables().Get<UMaster>().ReadNode(job, key);
        if (job[rec::MasParent] == parentKey && job[rec::MasName] == name) return key;
    }
    return {};
}

std::vector<CTestRecord> DocumentFolder::TestsOf(const std::string& jobKey)
{
    std::vector<CTestRecord> out;
    // Reads every test row and keeps those whose parent is jobKey.
    for (const CTestRecord& t : Rows<UTests, CTestRecord>(doc.Tables().Get<UTests>()))
        if (t[rec::TestParent] == jobKey) out.push_back(t);
    return out;
}

void DocumentFolder::RenumberLastRow(CSchemaTable& table, const std::string& key)
{
    // A failed ASSERT here returns from the lambda only, not from RenumberLastRow.
    auto rewrite = [](CSchemaTable& t, std::string_view field, const std::string& value) {
        ASSERT_EQ(t.SetString(t.Field(field), value), 0u);
        ASSERT_EQ(t.Unlock(), 0u);
    };
    std::string old;
    table.SelectTag(table.FirstTag());
    ASSERT_EQ(table.First(), 0u);
    (void)table.Skip(table.RecordCount());  // past the end: on the last row by key
    ASSERT_FALSE(table.Eof());
    // Keeps the row's first field as the old key, which the children's Parent fields are walked by
    // below.
    table.GetString(old, table.Field(std::size_t{0}));
    rewrite(table, "KeyNo", key);
    std::vector<std::pair<CSchemaTable*, TagHandle>> below;
    // A test row's children are its sub-tests and wiremap. Any other table must be the sub-test
    // table, whose children are results.
    if (&table == &doc.Tables().Get<UTests>()) {
        below = {{&doc.Tables().Get<USubTests>(), doc.Tables().Get<USubTests>().ParentTag()},
                 {&doc.Tables().Get<UWiremap>(), doc.Tables().Get<UWiremap>().ParentTag()}};
    } else {
        ASSERT_EQ(&table, &doc.Tables().Get<USubTests>());
        below = {{&doc.Tables().Get<UResults>(), doc.Tables().Get<UResults>().ParentTag()}};
    }
    for (auto [child, tag] : below) {
        for (;;) {
            // Each pass opens a new walk on the old key and rewrites the first child it finds. A
            // rewritten child no longer matches, so the loop ends once none is left.
            CTableWalk row(*child, tag, old);
            if (!row.Valid()) break;
            rewrite(*child, "Parent", key);
        }
    }
    ASSERT_TRUE(doc.Durability().FlushTables());
}

void DocumentFolder::CloseForPeer()
{
    if (doc.TablesOpen()) {
        ASSERT_TRUE(doc.CloseTables());
    }
}

std::vector<DumpedRow> DocumentFolder::Dump(const std::string& table)
{
    // Closes the tables first so that korvdb reads everything written to the folder.
    CloseForPeer();
    std::string out;
    // Standard error goes into the output, so a failure shows korvdb's message.
    const int status = RunCommand(BinaryDir() + "/tools/korvdb dump " + dir.Path() + " " + table + " 2>&1", &out);
    EXPECT_EQ(status, 0) << out;
    std::vector<DumpedRow> rows;
    std::vector<std::string> names;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        // Splits the line at each tab; a line with no tab gives a single cell.
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        // A "#" first cell names the columns of the rows that follow it.
        if (cells[0] == "#") {
            names.assign(cells.begin() + 1, cells.end());
            continue;
        }
        DumpedRow row;
        row.deleted = cells[0] == "*";
        // Cell 0 is the row's mark, so cell i takes column name i-1. With names {KeyNo, Name}, the
        // line "*\t0000003\tOld" gives a deleted row with KeyNo "0000003" and Name "Old". Cells
        // beyond the names are dropped.
        for (std::size_t i = 1; i < cells.size() && i - 1 < names.size(); ++i) row.fields[names[i - 1]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

std::vector<DumpedRow> DocumentFolder::LiveRows(const std::string& table)
{
    std::vector<DumpedRow> live;
    for (DumpedRow& row : Dump(table))
        if (!row.deleted) live.push_back(row);
    return live;
}

std::string DocumentFolder::CheckFolder()
{
    CloseForPeer();
    std::string out;
    const int status = RunCommand(BinaryDir() + "/tools/korvdb check " + dir.Path() + " 2>&1", &out);
    // A zero exit means korvdb found nothing, and it gives "".
    return status == 0 ? std::string() : out;
}

std::vector<std::string> DocumentFolder::Reports() const
{
    std::vector<std::string> out;
    for (const auto& shown : ui.lists)
        for (const std::string& line : shown.second) out.push_back(line.substr(0, line.find('\n')));
    return out;
}

std::vector<std::string> KeysInGrid(const ITestGridState& grid)
{
    std::vector<std::string> keys;
    // Collects the row keys in grid order, from row 0 up to the row count.
    for (int row = 0; row < grid.GetRowCount(); ++row) keys.push_back(grid.GetRowKey(row));
    return keys;
}

std::vector<std::string> KeysInGrid(const IReportSource& source)
{
    std::vector<std::string> keys;
    for (int row = 0; row < source.GridRowCount(); ++row) keys.push_back(source.GridKey(row));
    return keys;
}
