// What the test information dialog shows above its pages, read from the document's tables for
// one test: the company (the job's customer when it has one), the tester with the serial
// numbers of both units, the job, operator and date, the cable's standard and scanned
// frequency range, the window title and the entries of the NVP list.
#pragma once
#include <array>
#include <string>
#include <vector>

class CCableTypeCatalog;
class IProgramServices;
class IReportSource;

// The NVP list: one entry of string 488 and the value when the four values agree, else one
// entry per pair (its name, two blanks, its value); an empty value first adds one entry of
// string 528. `pairs` are the cable's pair names, empty when the test has no cable.
std::vector<std::string> NvpListEntries(const IProgramServices& program, const std::array<std::string, 4>& pairs,
                                        const std::array<std::string, 4>& nvps);

class CTestInfoForm {
public:
    // `program` gives the texts of the user's language.
    CTestInfoForm(IProgramServices& program, const IReportSource& source, const CCableTypeCatalog& catalog)
        : m_program(program), m_source(source), m_catalog(catalog)
    {
    }

    // Reads everything shown for the test with this KeyNo. False when there is no such test:
    // then only the job text is filled and the title stays empty. Tables are left as found.
    bool Load(const std::string& testKey);
    // The company becomes the name of the customer of the job with this KeyNo, when the job
    // and its customer are found.
    void ShowJobCustomer(const std::string& jobKey);

    std::string m_strCompany;
    std::string m_strTester;
    std::string m_strJob;  // the job current in the tree
    std::string m_strOperator;
    std::string m_strDate;  // the locale's short date
    std::string m_strFrequencyRange;
    std::string m_strCableTypeText;
    std::string m_strTitle;  // empty: the dialog keeps its own caption
    std::array<std::string, 4> m_astrNvp;
    std::vector<std::string> m_nvpList;

private:
    void ReadCable(const std::string& cableKey, std::string& cableName, std::array<std::string, 4>& pairs);
    void ReadJob();

    IProgramServices& m_program;
    const IReportSource& m_source;
    const CCableTypeCatalog& m_catalog;
};
