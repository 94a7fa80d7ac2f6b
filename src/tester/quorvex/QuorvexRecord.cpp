// The older program's QUORVEX record files: one test per file, read line by line into the
// working test (the transfer reply's lines follow a header of four lines), and stored unless
// it is stored already.
#include <algorithm>
#include <cctype>

#include "database/StringHelpers.h"
#include "tester/IUploadDocument.h"
#include "tester/quorvex/Quorvex.h"

int CQuorvex::ParseRecordLine(const std::string& line, int n)
{
    if (n == 1) {
        // A new file: nothing of the last one's lines carries over.
        m_recordContext = NewParseContext();
        std::vector<std::string> f;
        SplitString(f, line, ',', '"', '"');
        if (f.size() < 8) return 0;
        std::vector<std::string> stamp;
        SplitString(stamp, f[3], ' ');
        if (stamp.size() == 2) {
            std::vector<std::string> date;
            SplitString(date, stamp[0], '/');
            auto noBlanks = [](std::string s) {
                s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
                return s;
            };
            // Month/day/year; anything else leaves the date empty.
            m_Test[test_el::kTestDate] =
                date.size() == 3 ? noBlanks(date[2]) + noBlanks(date[0]) + noBlanks(date[1]) : std::string();
            m_Test[test_el::kTestTime] = stamp[1];
        }
        m_Test[test_el::kCompany] = f[7];
        return 0;
    }
    if (n == 2) {
        std::vector<std::string> f;
        SplitString(f, line, ',');
        std::string serial;
        const int model = f.empty() ? model::kNone
                                    : ParseIdentification(f[0], m_strModelName, m_strTesterId, serial, m_strVersion,
                                                          IdentitySource::RecordFile);
        // The file's model, not the port's, says how many points the cable lines' curves hold.
        m_recordContext.curvePoints = quorvex::CurvePointsOf(model);
        return 0;
    }
    if (n == 3) return line.empty() ? 0 : 1;
    if (n >= 5 && n <= 8) {
        std::vector<std::string> f;
        SplitString(f, line, ',');
        return quorvex::ParseHeaderLine(f, n - 5, m_recordContext, m_Parsed);
    }
    if (n >= 9 && n <= 13) return quorvex::ParseCableLine(line, n - 5, m_recordContext, m_Parsed);
    if (n >= 14 && !line.empty()) return quorvex::ParseMeasurementLine(line, n - 5, m_recordContext, m_Parsed);
    return 0;
}

int CQuorvex::SaveRecord()
{
    CompleteTest(false);
    return StoreRecordTest();
}
