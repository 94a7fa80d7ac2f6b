#include "StoreRoutines.h"

#include <fstream>
#include <sstream>

#include "core/TessaraDoc.h"
#include "seams/IProgress.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/TesterFakes.h"

namespace {

// The hand-written transfer reply of the simulator's first test, for any test name: fifteen
// lines of header, cable and measurements (about sixty rows once stored).
std::string ReplyFor(const std::string& test)
{
    std::ifstream in(std::string(KORV_FIXTURES_DIR) + "/sim/quorvex-upload/replies/FTX,SITE,T1,8", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string reply;
    for (char c : text.str()) reply += c == '\n' ? '\r' : c;
    return test + reply.substr(reply.find(','));  // the first field is the test's name
}

// Tells each test the upload is done with, stored or found stored: the driver steps the
// progress bar right after, with its cursor on the next test.
class CReportingProgress : public CNoProgress {
public:
    explicit CReportingProgress(const FinishedTest& finished) : m_finished(finished) {}
    void Watch(const CQuorvex& driver) { m_driver = &driver; }
    void StepIt() override
    {
        if (!m_driver) return;
        const std::size_t done = static_cast<std::size_t>(m_driver->m_nTestCursor) - 1;
        if (done < m_driver->m_ListedTests.size())
            m_finished(m_driver->m_ListedTests[done].job + "/" + m_driver->m_ListedTests[done].name);
    }

private:
    const CQuorvex* m_driver = nullptr;
    const FinishedTest& m_finished;
};

// A QUORVEX upload by the text protocol into the root job, `jobs` tester jobs of
// `testsEach` tests, through the tester's writer and the document's row writers.
void Upload(CTessaraDoc& doc, const std::string& rootKey, int jobs, int testsEach, const FinishedTest& finished)
{
    FakeQuorvexTester tester;
    for (int j = 0; j < jobs; ++j) {
        const std::string letter(1, static_cast<char>('A' + j));
        FakeQuorvexTester::Job job{"SITE " + letter, {}};
        for (int t = 1; t <= testsEach; ++t) {
            const std::string name = letter + (t < 10 ? "0" : "") + std::to_string(t);
            const std::string minute = (t < 10 ? "0" : "") + std::to_string(t);
            job.tests.push_back({name, "CAT5E", "03/14/2024", "09:" + minute, "P", "A", ReplyFor(name)});
        }
        tester.jobs.push_back(job);
    }
    CDocumentUploadTarget target(doc);
    CReportingProgress progress(finished);
    CQuorvex driver(&target, nullptr, nullptr, InstrumentContext{&progress, nullptr, nullptr, &tester});
    progress.Watch(driver);
    driver.m_strTesterId = "QX-0042";
    driver.m_strModelName = "QX2479";
    doc.SetUploadJob(rootKey, "KORV");
    doc.SelectJobNode(rootKey, false);
    if (driver.ReadMemory(kUploadAll) > 0) driver.TransferAll({rootKey, "KORV"}, kUploadAll);
}

constexpr StoreRoutine kRoutines[] = {
    {"upload", "a QUORVEX upload of two tester jobs of four tests each",
     [](CTessaraDoc& doc, const std::string& root, const FinishedTest& finished) { Upload(doc, root, 2, 4, finished); }},
    {"short-upload", "a QUORVEX upload of one tester job of two tests",
     [](CTessaraDoc& doc, const std::string& root, const FinishedTest& finished) { Upload(doc, root, 1, 2, finished); }},
};

}  // namespace

std::span<const StoreRoutine> StoreRoutines() { return kRoutines; }
