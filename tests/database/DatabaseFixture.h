// A fresh database folder of ten empty tables for each test, made through the table
// classes, with a string table that answers "<id>" and an empty error list. The database
// layer has no document, so this stays apart from the document folder of the layers above.
#pragma once
#include <gtest/gtest.h>
#include <string>

#include "database/ProgramGlobals.h"
#include "database/SchemaTable.h"
#include "support/FakeUserInterface.h"
#include "support/ScopedGlobals.h"
#include "support/TestSupport.h"

class DatabaseTest : public testing::Test {
protected:
    void SetUp() override;

    // The ids on the error list, newest first.
    std::vector<StringId> ErrorIds() const;
    // Writes the current row now and expects it to be accepted.
    static void Commit(CTable& table);
    // Sets a field by name on the current row.
    static void Set(CSchemaTable& table, const char* field, const std::string& value);
    static std::string Get(const CSchemaTable& table, const char* field);

    TempFolder dir;
    FakeStringSource strings;
    ScopedGlobals globals{{.databaseFolder = dir.Path(), .strings = &strings}};
};
