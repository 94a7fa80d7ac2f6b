// A document over a fresh database folder for each test: the ten tables made through the
// table classes, a root job and a wastebasket, a fake job tree showing them, a fake grid,
// scripted dialogs, a settings profile in memory and a user interface that records what the
// user saw. String ids answer "<id>".
#pragma once
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "core/TessaraDoc.h"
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

class DocumentTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A job written through the document and shown in the tree under the node of `parentKey`.
    std::string MakeJob(const std::string& name, const std::string& parentKey, const std::string& type = "C");
    TreeNode NodeOf(const std::string& key);
    // A finished test from a tester of job `jobKey`, with the fields the duplicate check reads.
    static CTestRecord MakeTest(const std::string& jobKey, const std::string& from, const std::string& to,
                                const std::string& date = "20240305", const std::string& time = "10:15:00",
                                const std::string& serial = "NE1234", const std::string& status = "P");
    // Stores a test as the tester's writer does: the test row, a wiremap, `subTests` sub-tests
    // with `resultsEach` results rows each. The test's KeyNo, "" when it was not stored.
    std::string StoreUpload(CTestRecord test, int subTests = 2, int resultsEach = 2, const std::string& tag = "new");
    // Makes `jobKey` the tree's current job and the job receiving stored tests.
    void Receive(const std::string& jobKey, const std::string& name = "Job");

    // Closes the tables (writing everything out) for a peer to look at the folder.
    void CloseForPeer();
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
    FakeTreePane tree;
    FakeGridPane grid;
    FakeDocumentDialogs dialogs;
    FakeProfileWriter profile;
    CTessaraDoc doc;
    std::string rootKey;
    std::string wasteKey;
};
