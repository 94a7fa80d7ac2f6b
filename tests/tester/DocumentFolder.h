// A real database folder for the tester tests: the ten empty tables made by korvdb, opened
// by the document, a root job, and a job tree in memory that shows the jobs.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TessaraDoc.h"
#include "support/FakeTreePane.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"
#include "tester/DocumentUploadTarget.h"

class DocumentFolder {
public:
    DocumentFolder()
    {
        std::string out;
        EXPECT_EQ(RunCommand(std::string(KORVDB_PATH) + " create " + dir.Path() + " 2>&1", &out), 0) << out;
        doc.m_pTreePane = &tree;
        EXPECT_TRUE(doc.OpenTables());
        rootKey = AddJob("KORV", "0000000", "R");
    }
    ~DocumentFolder() { doc.CloseTables(); }

    // A job written through the document and shown in the tree under its parent.
    std::string AddJob(const std::string& name, const std::string& parentKey, const std::string& type = "C")
    {
        CMasterRecord job{};
        job[rec::MasParent] = parentKey;
        job[rec::MasName] = name;
        job[rec::MasType] = type;
        const std::string key = doc.SaveJob(job, "");
        TreeNode parent = nullptr;
        tree.FindNodeByKey(parent, parentKey);
        tree.Add(key, name, parent);
        return key;
    }
    // Every live row of a table in its first tag's order, with the row's key field in element 0.
    template <typename Table, typename Record>
    std::vector<Record> Rows(Table& table)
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
    std::vector<std::string> Keys(Table& table)
    {
        std::vector<std::string> out;
        table.SelectTag(table.Tag(0));
        for (StringId r = table.First(); r == 0; r = table.Skip(1)) {
            out.emplace_back();
            table.GetString(out.back(), table.Field(std::size_t{0}));
        }
        return out;
    }
    // The key of a job named `name` directly under `parentKey`, "" when none.
    std::string ChildJob(const std::string& parentKey, const std::string& name)
    {
        for (const std::string& key : Keys(doc.GetMasterTable())) {
            CMasterRecord job{};
            doc.GetMasterTable().ReadNode(job, key);
            if (job[rec::MasParent] == parentKey && job[rec::MasName] == name) return key;
        }
        return {};
    }
    std::vector<CTestRecord> TestsOf(const std::string& jobKey)
    {
        std::vector<CTestRecord> out;
        for (const CTestRecord& t : Rows<UTests, CTestRecord>(doc.GetTestsTable()))
            if (t[rec::TestParent] == jobKey) out.push_back(t);
        return out;
    }

    TempFolder dir;
    ScopedGlobals globals{{.databaseFolder = dir.Path()}};
    FakeTreePane tree;
    CTessaraDoc doc;
    CDocumentUploadTarget target{doc};
    std::string rootKey;
};
