/*
 * Fills the test information form for one test. Load reads the current job first and then the test
 * row. Through ReadCable it reads the cable, its catalogue type and its pair names, and
 * NvpListEntries then builds the NVP list from those names and the four stored values.
 * ShowJobCustomer replaces the test's company with the job's customer when that customer is found.
 */
#include "reports/TestInfoForm.h"

#include "core/ReportSource.h"
#include "database/CableTypeCatalog.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "platform/Numbers.h"
#include "reports/ShownCableType.h"
#include "reports/TesterLabel.h"

namespace {

// The catalogue's class of fibre cables, which are never scanned over frequencies.
constexpr char kFiberClass = 'F';

}  // namespace

std::vector<std::string> NvpListEntries(const IProgramServices& program, const std::array<std::string, 4>& pairs,
                                        const std::array<std::string, 4>& nvps)
{
    std::vector<std::string> entries;
    // Each value is compared with the last non-empty one seen, starting from the first. An empty
    // value adds the none entry only while the list is empty and takes no part in the comparison.
    // {"69","69","69","69"} gives one NVP entry of 69; {"69","","69","69"} gives the none entry,
    // then the NVP entry of 69; {"69","70","69","69"} gives four pair entries.
    std::string remembered = nvps[0];
    bool differ = false;
    for (const std::string& nvp : nvps) {
        if (nvp.empty()) {
            if (entries.empty()) entries.push_back(program.String(ids::kTestInfoNone));
        } else if (nvp != remembered) {
            differ = true;
            remembered = nvp;
        }
    }
    if (!differ) {
        entries.push_back(program.String(ids::kTestInfoNvp) + "  " + remembered);
        return entries;
    }
    // The pair names are empty without a cable, so these entries then start with the two blanks.
    for (std::size_t i = 0; i < nvps.size(); ++i) entries.push_back(pairs[i] + "  " + nvps[i]);
    return entries;
}

bool CTestInfoForm::Load(const std::string& testKey)
{
    // Read before the test, so the job text is set even when the test is not found.
    ReadJob();
    CTestRecord test{};
    if (!m_source.ReadTestRow(testKey, test)) return false;
    m_strTester = TesterLabel(test, m_program.String(ids::kTestInfoNone));
    m_strCompany = test[rec::TestCompany];
    m_strOperator = test[rec::TestOperator];
    m_strDate = test[rec::TestDate];
    FormatShortDate(m_strDate);
    // The test's parent is the job whose customer, when found, replaces the company read from the
    // test row.
    ShowJobCustomer(test[rec::TestParent]);

    std::string cableName;
    std::array<std::string, 4> pairs;
    ReadCable(test[rec::TestCableKey], cableName, pairs);
    m_strTitle = m_program.String(ids::kTestInfoTitle) + ":" + test[rec::TestFrom] + " (" + cableName + ")";

    // The four NVP fields, like the pair fields in ReadCable, are read as consecutive field ids
    // from the first.
    for (std::size_t i = 0; i < m_astrNvp.size(); ++i) m_astrNvp[i] = test[rec::TestNVP0 + i];
    m_nvpList = NvpListEntries(m_program, pairs, m_astrNvp);
    return true;
}

void CTestInfoForm::ReadCable(const std::string& cableKey, std::string& cableName, std::array<std::string, 4>& pairs)
{
    CCableRecord cable{};
    // An empty key names no cable, rather than whichever row comes first.
    if (!m_source.ReadCable(cableKey, cable)) {
        cableName = m_program.String(ids::kTestInfoNoCable);
        return;
    }
    // Found by name, else by the number the Type text holds; the title shows this entry's name.
    const CCableType entry = ShownCableType(&m_catalog, cable[rec::CabType], true, m_program);
    cableName = entry.m_strName;
    m_strCableTypeText = entry.m_strText3;
    const long long start = ParseIntLoose(cable[rec::CabScnStrtFrq]);
    const long long stop = ParseIntLoose(cable[rec::CabScnStpFrq]);
    // Both ends zero means no scan was stored. Otherwise 10 and 2500 show as 1-250 MHz, and 15
    // shows as 1 with its tenth dropped.
    if ((start == 0 && stop == 0) || entry.m_cClass == kFiberClass)
        m_strFrequencyRange = m_program.String(ids::kTestInfoNone);
    else  // stored in tenths of a MHz; whole MHz shown, as integer division gives them
        m_strFrequencyRange = FormatInt(start / 10) + "-" + FormatInt(stop / 10) + " " +
                              m_program.String(ids::kTestInfoMHz);
    for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] = cable[rec::CabPairA + i];
}

void CTestInfoForm::ShowJobCustomer(const std::string& jobKey)
{
    std::string job, customer;
    if (m_source.JobAndCustomer(jobKey, job, customer)) m_strCompany = customer;
}

void CTestInfoForm::ReadJob()
{
    std::string jobKey, job, customer;
    if (!m_source.JobKey(jobKey)) return;
    // The lookup's result goes unchecked: an empty job text leaves the one already held.
    m_source.JobAndCustomer(jobKey, job, customer);
    if (!job.empty()) m_strJob = job;
}
