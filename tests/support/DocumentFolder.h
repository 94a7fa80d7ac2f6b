// A document over a fresh database folder, as File New leaves one: the ten tables made
// through the table classes, opened by the document, the root job "KORV" and its wastebasket,
// the job window's real tree state built from them and its real grid state, views of both
// that record what they were asked, scripted dialogs, a settings profile in memory and a user
// interface that records what the user saw, all installed in the program globals for the
// folder's lifetime. String ids answer "<id>", but for the length sub-test's name,
// which the document matches when it looks for a test's length.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "browse/DocumentJobWindow.h"
#include "browse/JobTreeState.h"
#include "browse/TestGridState.h"
#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "support/FakeDocumentSeams.h"
#include "support/FakeGridPane.h"
#include "support/FakeTreePane.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"

// One row of a table as korvdb dumps it: field name to text; `deleted` for a marked row.
struct DumpedRow {
    bool deleted = false;
    std::map<std::string, std::string> fields;
};

// Usable as a member or a base. A failure while making the folder fails the current test;
// in a gtest fixture it is fatal, so that the test body does not run.
class DocumentFolder {
public:
    // The tables store their text in `cp` (cp932 as a database made under Japanese).
    explicit DocumentFolder(CodePage cp = CodePage::Cp1252);
    ~DocumentFolder();
    DocumentFolder(const DocumentFolder&) = delete;
    DocumentFolder& operator=(const DocumentFolder&) = delete;

    // A job written through the document and shown in the tree under the node of `parentKey`.
    std::string MakeJob(const std::string& name, const std::string& parentKey, const std::string& type = "C");
    JobNode* NodeOf(const std::string& key);
    // The grid shows one row per key, the first current.
    void ShowInGrid(const std::vector<std::string>& testKeys);
    // A finished test from a tester of job `jobKey`, with the fields the duplicate check reads.
    static CTestRecord MakeTest(const std::string& jobKey, const std::string& from, const std::string& to,
                                const std::string& date = "20240305", const std::string& time = "10:15:00",
                                const std::string& serial = "NE1234", const std::string& status = "P");
    // Stores a test as the tester's writer does: the test row, a wiremap, `subTests` sub-tests
    // with `resultsEach` results rows each, then (with `flush`) the flush. The test's KeyNo, ""
    // when it was not stored.
    std::string StoreUpload(CTestRecord test, int subTests = 2, int resultsEach = 2, const std::string& tag = "new",
                            bool flush = true);
    // Makes `jobKey` the tree's current job and the job receiving stored tests.
    void Receive(const std::string& jobKey);

    // The tables as the document reads them back, in the first tag's order, live rows only.
    // Each row's key field is in element 0.
    template <typename Table, typename Record>
    std::vector<Record> Rows(Table& table);
    template <typename Table>
    std::vector<std::string> Keys(Table& table);
    // The key of a job named `name` directly under `parentKey`, "" when none.
    std::string ChildJob(const std::string& parentKey, const std::string& name);
    std::vector<CTestRecord> TestsOf(const std::string& jobKey);

    // Gives the last row of `table` (Tests or SubTests, by key) the KeyNo `key`, and its rows in
    // the tables below it their Parent, written straight into the rows: a folder whose keys
    // have come near their end, without storing that many tests.
    void RenumberLastRow(CSchemaTable& table, const std::string& key);

    // Closes the tables (writing everything out) for a peer to look at the folder.
    void CloseForPeer();
    // The rows of a table as korvdb, which reads the files apart from the program, finds them.
    std::vector<DumpedRow> Dump(const std::string& table);
    std::vector<DumpedRow> LiveRows(const std::string& table);
    // korvdb check of the folder; its output when it found a fault, "" when all agree.
    std::string CheckFolder();
    // What the user was told through the error list's dialog, in order.
    std::vector<std::string> Reports() const;

    TempFolder dir;
    FakeStringSource strings;
    FakeUserInterface ui;
    ScopedGlobals globals{{.databaseFolder = dir.Path(), .logFolder = dir.Path(), .strings = &strings,
                           .userInterface = &ui}};
    FakeTreePane treePane;
    FakeGridPane grid;
    FakeDocumentDialogs dialogs;
    FakeDocumentHost host;
    FakeProfileWriter profile;
    CTessaraDoc doc;
    CDocumentJobWindow window{doc, nullptr};  // the document as the job window reads it
    CJobTreeState tree{theGlobals, window};
    CTestGridState gridState;
    std::string rootKey;
    std::string wasteKey;
    // The test runs inside one command that has not ended, as an upload's rows are stored
    // before its end: what it writes through the document reaches the disk when it makes it
    // durable (doc.Durability().MakeDurable), and lies past the durable point until then. A test of the
    // commands' own done points ends it first (testCommand.reset()).
    std::optional<CTessaraDoc::CCommand> testCommand;

private:
    void Make(CodePage cp);
};

// The document folder as a gtest fixture.
class DocumentTest : public testing::Test, public DocumentFolder {
public:
    DocumentTest() = default;
    explicit DocumentTest(CodePage cp) : DocumentFolder(cp) {}
};

template <typename Table, typename Record>
std::vector<Record> DocumentFolder::Rows(Table& table)
{
    std::vector<Record> out;
    table.SelectTag(table.Tag(0));
    for (StringId r = table.First(); r == 0; r = table.Skip(1)) {
        Record row{};
        table.GetRecord(row);
        table.GetString(row[0], table.Field(std::size_t{0}));
        out.push_back(row);
    }
    return out;
}

template <typename Table>
std::vector<std::string> DocumentFolder::Keys(Table& table)
{
    std::vector<std::string> out;
    table.SelectTag(table.Tag(0));
    for (StringId r = table.First(); r == 0; r = table.Skip(1)) {
        out.emplace_back();
        table.GetString(out.back(), table.Field(std::size_t{0}));
    }
    return out;
}
