/*
 * Reads and writes a Tests row through element-to-field tables handed to ReadElements and
 * WriteElements. GetRecord reads KeyNo and then the 28 placed elements, while PutRecord writes
 * only those 28.
 */
#include "database/Tests.h"

std::uint16_t UTests::s_aliasMask = 0;

namespace {

// Elements 1 to 28 in element order; the writer relies on it (element 9 after element 8).
constexpr ElementField kTestPlaces[] = {
    {rec::TestParent, "Parent"},
    {rec::TestFrom, "From"},
    {rec::TestTo, "To"},
    {rec::TestType, "Type"},
    {rec::TestTests, "Tests"},
    {rec::TestStatus, "Status"},
    {rec::TestResult, "Result"},
    {rec::TestDate, "TestDate", DateForm::Stored},
    {rec::TestDateText, "TestDate", DateForm::Text},
    {rec::TestTime, "TestTime"},
    {rec::TestOperator, "Operator"},
    {rec::TestCompany, "Company"},
    {rec::TestContractor, "Contractor"},
    {rec::TestNESerialNo, "NESerialNo"},
    {rec::TestNEBattVolt, "NEBattVolt"},
    {rec::TestFESerialNo, "FESerialNo"},
    {rec::TestFEBattVolt, "FEBattVolt"},
    {rec::TestCableKey, "CableKey"},
    {rec::TestNVP0, "NVP0"},
    {rec::TestNVP1, "NVP1"},
    {rec::TestNVP2, "NVP2"},
    {rec::TestNVP3, "NVP3"},
    {rec::TestNotes, "Notes"},
    {rec::TestCreated, "Created", DateForm::Text},
    {rec::TestDateMod, "DateMod", DateForm::Text},
    {rec::TestTesterType, "TesterType"},
    {rec::TestModelNum, "ModelNum"},
    {rec::TestModel, "Model"},
};
// KeyNo is kept out of kTestPlaces so that PutRecord never writes it, which leaves the key to the
// append.
constexpr ElementField kKey[] = {{rec::TestKeyNo, "KeyNo"}};

}  // namespace

void UTests::GetRecord(CTestRecord& record) const
{
    ReadElements(record, kKey);
    ReadElements(record, kTestPlaces);
}

StringId UTests::PutRecord(const CTestRecord& record)
{
    return WriteElements(record, kTestPlaces);
}

// If FindByKey fails, the method returns false and leaves the record untouched. Otherwise it fills
// the record from the row that was found.
bool UTests::ReadRecord(CTestRecord& record, std::string_view key)
{
    if (!FindByKey(key)) return false;
    GetRecord(record);
    return true;
}
