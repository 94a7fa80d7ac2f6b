// Feeds arbitrary bytes to the QUORVEX listing: the "MAV" count, the "JOB,ALL" job list and
// each job's "JFL" test list, as a tester that answers each command with its next answer
// (PlayedInput.h). The first byte picks the mode (all, passed, failed). A listing that
// succeeded offers exactly the tests it counted, each under a job it listed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "PlayedInput.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "tester/CommCodes.h"
#include "tester/ITesterLink.h"
#include "tester/TesterFakes.h"
#include "tester/quorvex/Quorvex.h"

namespace {

void Check(bool holds)
{
    if (!holds) std::abort();
}

// Each command replaces the waiting answer with the next one; a spent script hangs up.
class ScriptedTesterLink : public ITesterLink {
public:
    explicit ScriptedTesterLink(std::vector<std::string> answers) : m_answers(std::move(answers)) {}

    int SendCommand(std::string& command, int& lineStatus) override
    {
        lineStatus = 0;
        TrimString(command);
        command += "\r\n";
        if (m_next >= m_answers.size()) return comm::kHungUp;
        m_waiting = m_answers[m_next++];
        return static_cast<int>(command.size());
    }
    int ReadReply(std::string& text, int& lineStatus) override
    {
        lineStatus = 0;
        text = std::exchange(m_waiting, {});
        return static_cast<int>(text.size());
    }
    int ReceiveBlock(MemoryFile& file, int& lineStatus, int, std::size_t maxBytes) override
    {
        lineStatus = 0;
        if (m_waiting.empty()) return 0;
        file.data = m_waiting.substr(0, maxBytes);
        file.pos = 0;
        m_waiting.erase(0, file.data.size());
        return static_cast<int>(file.data.size());
    }
    int IdentifiedModel() const override { return 0; }
    void Pause(int) override {}

private:
    std::vector<std::string> m_answers;
    std::size_t m_next = 0;
    std::string m_waiting;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const UploadMode mode = static_cast<UploadMode>(data[0] % 3);
    ScriptedTesterLink link(SplitAnswers(data + 1, size - 1));
    FakeUploadDocument document;
    InstrumentContext context;
    context.link = &link;
    CQuorvex quorvex(theGlobals, &document, nullptr, nullptr, context);

    const int result = quorvex.ReadMemory(mode);
    if (result > 0) {
        Check(quorvex.m_JobCounts.size() == quorvex.m_JobNames.size());
        Check(std::accumulate(quorvex.m_JobCounts.begin(), quorvex.m_JobCounts.end(), std::size_t{0}) ==
              quorvex.m_ListedTests.size());
        Check(static_cast<std::size_t>(result) == quorvex.m_ListedTests.size());
        for (const ListedTest& test : quorvex.m_ListedTests)
            Check(std::find(quorvex.m_JobNames.begin(), quorvex.m_JobNames.end(), test.job) != quorvex.m_JobNames.end());
    }
    Check(document.tests.empty());
    theGlobals.m_ErrorList.DeleteAll();
    return 0;
}
