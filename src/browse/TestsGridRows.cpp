#include "browse/TestsGridRows.h"

#include <iterator>

#include "database/Cable.h"
#include "database/Tests.h"

std::vector<TestRow> CTestsGridRows::ReadJobTests(const std::string& jobKey)
{
    std::vector<TestRow> rows;
    m_cableNames.clear();  // cables may have changed since the last listing
    if (jobKey.empty()) return rows;
    // The job's rows stand together in the Parent tag: a seek finds them in a table of any
    // size, where a filtered walk of the From/To tag reads every row. The grid puts them in
    // From/To order itself.
    m_tests.ClearFilter();
    struct Place {
        const char* field;
        std::string TestRow::*member;
    };
    static constexpr Place kPlaces[] = {
        {"KeyNo", &TestRow::key},           {"From", &TestRow::from},
        {"To", &TestRow::to},               {"Type", &TestRow::type},
        {"Status", &TestRow::status},       {"Result", &TestRow::result},
        {"TestTime", &TestRow::testTime},   {"Operator", &TestRow::operatorName},
        {"CableKey", &TestRow::cableKey},
    };
    FieldHandle fields[std::size(kPlaces)];
    for (std::size_t i = 0; i < std::size(kPlaces); ++i) fields[i] = m_tests.Field(kPlaces[i].field);
    const FieldHandle date = m_tests.Field("TestDate");
    m_tests.ForEachRowByKey(m_tests.ParentTag(), jobKey, [&] {
        TestRow row;
        for (std::size_t i = 0; i < std::size(kPlaces); ++i) m_tests.GetString(row.*kPlaces[i].member, fields[i]);
        m_tests.GetDate(row.testDate, date);
        rows.push_back(std::move(row));
    });
    return rows;
}

bool CTestsGridRows::ReadCableName(const std::string& cableKey, std::string& name)
{
    name.clear();
    auto [known, added] = m_cableNames.try_emplace(cableKey);
    if (added && m_cable.FindByKey(cableKey)) {
        known->second.emplace();
        m_cable.GetString(*known->second, m_cable.Field("Name"));
    }
    if (!known->second) return false;
    name = *known->second;
    return true;
}
