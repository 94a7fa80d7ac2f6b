#include "browse/TestsGridRows.h"

#include "database/Cable.h"
#include "database/Tests.h"

namespace {
constexpr std::size_t kTestsParentTag = 1;
constexpr std::size_t kCableKeyNoTag = 0;
}  // namespace

std::vector<TestRow> CTestsGridRows::ReadJobTests(const std::string& jobKey)
{
    std::vector<TestRow> rows;
    if (jobKey.empty()) return rows;
    // The job's rows stand together in the Parent tag, in record order: a seek finds them in
    // a table of any size. The grid puts them in From/To order itself.
    m_tests.SelectTag(m_tests.Tag(kTestsParentTag));
    m_tests.ClearFilter();
    if (m_tests.Seek(jobKey)) {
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
        const FieldHandle fParent = m_tests.Field("Parent");
        std::string parent;
        do {
            m_tests.GetString(parent, fParent);
            if (parent != jobKey) break;
            TestRow row;
            for (const Place& p : kPlaces) m_tests.GetString(row.*p.member, m_tests.Field(p.field));
            m_tests.GetDate(row.testDate, m_tests.Field("TestDate"));
            rows.push_back(std::move(row));
        } while (m_tests.Skip(1) == 0);
    }
    return rows;
}

bool CTestsGridRows::ReadCableName(const std::string& cableKey, std::string& name)
{
    name.clear();
    if (cableKey.empty()) return false;
    m_cable.SelectTag(m_cable.Tag(kCableKeyNoTag));
    if (!m_cable.Seek(cableKey)) return false;
    m_cable.GetString(name, m_cable.Field("Name"));
    return true;
}
