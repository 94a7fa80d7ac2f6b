// The older program's TORVIK PRO record files: one test per file, a header of four lines, then
// the lines of the test's transfer reply in a fixed order, stored unless the job holds it.
#include <algorithm>
#include <cctype>

#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "database/Verdict.h"
#include "tester/IUploadDocument.h"
#include "tester/torvik/TorVikPro.h"

namespace {

// The header's field 3, "month/day/year time", as CCYYMMDD and the time; a stamp that is not
// a date and a time leaves both empty, a date without three parts leaves the date empty.
void ReadStamp(const std::string& stamp, std::string& date, std::string& time)
{
    date.clear();
    time.clear();
    std::vector<std::string> parts;
    SplitString(parts, stamp, ' ');
    if (parts.size() != 2) return;
    time = parts[1];
    std::vector<std::string> mdy;
    SplitString(mdy, parts[0], '/');
    if (mdy.size() != 3) return;
    PadLeftWith(mdy[0], 2, '0');
    PadLeftWith(mdy[1], 2, '0');
    date = mdy[2] + mdy[0] + mdy[1];
}

}  // namespace

int CTorVikPro::ParseRecordLine(const std::string& lineIn, int n)
{
    std::string line = lineIn;
    TrimString(line);
    switch (n) {
    case 1: {
        std::vector<std::string> f;
        SplitString(f, lineIn, ',', '"', '"');
        if (f.size() < 8) return 0;
        m_Test[test_el::kFrom] = f[1];
        m_Test[test_el::kTo] = f[2];
        ReadStamp(f[3], m_Test[test_el::kTestDate], m_Test[test_el::kTestTime]);
        m_Test[test_el::kType] = f[4];
        m_Test[test_el::kOperator] = f[5];
        m_Test[test_el::kCompany] = f[7];
        return 0;
    }
    case 2: {
        std::vector<std::string> f;
        SplitString(f, lineIn, ',');
        std::string serial;
        if (!f.empty())
            ParseIdentification(f[0], m_strModelName, m_strTesterId, serial, m_strVersion, IdentitySource::RecordFile);
        return 0;
    }
    case 3:
        return line.empty() ? 0 : 1;
    case 4:
    case 5:
        return 0;
    case 6:
        return torvik::ParseLine(line, 12, NewParseContext(), m_Parsed);
    case 7: {
        std::vector<std::string> f;
        SplitString(f, line, ',');
        // Stored as the live upload stores it, "P" or "F", whatever word the file uses.
        if (f.size() == 2) m_Test[test_el::kResult] = VerdictLetterOf(f[0]);
        return torvik::ParseLine(line, 0, NewParseContext(), m_Parsed);
    }
    default:
        if (n >= 8 && n <= 18) return torvik::ParseLine(line, n - 7, NewParseContext(), m_Parsed);
        return line.empty() ? 0 : 1;
    }
}

int CTorVikPro::SaveRecord()
{
    m_Test[test_el::kStatus] = "C";
    m_Test[test_el::kNESerialNo] = m_strTesterId;
    m_Test[test_el::kFESerialNo] = m_strTesterId;
    m_Test[test_el::kTesterType] = "L";
    m_Test[test_el::kModelNum] = m_program.String(ids::kNotAvailable).substr(0, 4);
    m_Test[test_el::kModel] = m_strModelName;
    for (std::size_t i = 0; i < 4; ++i) m_Test[test_el::kNVP0 + i] = m_Cable[cable_el::kNvp1 + i];
    m_Test[test_el::kParent] = m_pDocument->UploadJobs().GetCurrentJobKey();
    return StoreRecordTest();
}
