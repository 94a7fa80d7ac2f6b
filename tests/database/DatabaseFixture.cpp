/*
 * Helpers for the database fixture: each test gets empty tables created in its own temporary
 * folder, plus field access by name on the current row.
 */
#include "DatabaseFixture.h"

#include "database/TableFactory.h"

// Any nonzero return fails the test before its body runs.
void DatabaseTest::SetUp() { ASSERT_EQ(CreateEmptyTables(dir.Path()), 0u); }

std::vector<StringId> DatabaseTest::ErrorIds() const
{
    std::vector<StringId> out;
    for (const CError& e : theGlobals.m_ErrorList.Entries()) out.push_back(e.GetId());
    return out;
}

void DatabaseTest::Commit(CTable& table)
{
    ASSERT_EQ(table.Unlock(), 0u);
}

void DatabaseTest::Set(CSchemaTable& table, const char* field, const std::string& value)
{
    // Checking the field first keeps a misspelt name from reaching SetString as a negative index.
    ASSERT_GE(table.Field(std::string_view(field)), 0) << field;
    ASSERT_EQ(table.SetString(table.Field(std::string_view(field)), value), 0u) << field;
}

std::string DatabaseTest::Get(const CSchemaTable& table, const char* field)
{
    std::string out;
    table.GetString(out, table.Field(std::string_view(field)));
    return out;
}
