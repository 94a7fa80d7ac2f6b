#include "browse/TestClipboard.h"

#include <memory>
#include <new>

#include "core/TessaraDoc.h"
#include "database/ErrorList.h"
#include "database/ProgramServices.h"
#include "database/TableWalk.h"
#include "database/WholeTest.h"
#include "platform/MemoryStatus.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "platform/TextTrim.h"
#include "seams/IDocumentHost.h"
#include "seams/IGridPane.h"
#include "seams/ITestGridState.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

namespace {
constexpr const char* kClipboardSource = "Clipboard";

// The host's wait cursor for as long as the object lives.
class WaitCursor {
public:
    explicit WaitCursor(IDocumentHost* host) : m_host(host)
    {
        if (m_host) m_host->BeginWaitCursor();
    }
    ~WaitCursor()
    {
        if (m_host) m_host->EndWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    IDocumentHost* m_host;
};

void ShowOutOfMemory(IProgramServices& program, int line)
{
    program.Errors().Add(ids::kOutOfMemory, "%s %d", kClipboardSource, line);
    if (IUserInterface* ui = program.UserInterface())
        ui->MessageBox(program.String(ids::kOutOfMemory), "", mb::kOk | mb::kIconExclamation);
}

// A progress window of the host's; the work goes on without one when none can be made.
std::unique_ptr<IProgress> MakeProgress(IProgramServices& program, CTessaraDoc& doc, StringId caption,
                                        std::size_t count, int line)
{
    IDocumentHost* host = doc.GetHost();
    if (!host) return nullptr;
    std::unique_ptr<IProgress> progress = host->MakeProgress(caption);
    if (!progress) {
        ShowOutOfMemory(program, line);
        return nullptr;
    }
    progress->SetRange(0, static_cast<long long>(count));
    progress->SetStep(1);
    return progress;
}

// Shows "test i of n"; true when the user asked to stop.
bool Cancelled(IProgramServices& program, IProgress* progress, std::size_t i, std::size_t n)
{
    if (!progress) return false;
    progress->SetMessage(
        FormatInserts(program.String(ids::kItemsProgressCount), {std::to_string(i), std::to_string(n)}));
    return progress->CheckCancel();
}

// The KeyNo of the Cable row named exactly as the copied cable (a stored "CAT5E" is not
// "CAT5"), or of a new row made from it; "" when that write failed (shown by the writer).
// The KeyNo of the stored cable of that name; "" when there is none.
std::string StoredCableKey(CTessaraDoc& doc, const CCableRecord& cable)
{
    UCable& table = doc.Tables().Get<UCable>();
    CTableWalk row(table, table.NameTag(), Trim(cable[rec::CabName]));
    std::string key;
    if (row.Valid()) table.GetString(key, table.Field("KeyNo"));
    return key;
}
}  // namespace

TestRead CTestClipboard::Append(CTessaraDoc& doc, const std::string& key)
{
    try {
        WholeTest test;
        const TestRead read = ReadWholeTest(doc.Tables().WholeTestTables(), key, test);
        if (read == TestRead::Done) m_tests.push_back(std::move(test));
        if (read != TestRead::Failed) return read;
        // A test copied in part must never be cut: nothing of this copy is kept.
        Clear();
        m_program.Errors().Add(ids::kFileReadFailed, "%s %d", kClipboardSource, __LINE__);
        m_program.Errors().Report(mb::kIconStop, m_program.String(ids::kFileReadFailed));
    } catch (const std::bad_alloc&) {
        Clear();
        ShowOutOfMemory(m_program, __LINE__);
    }
    return TestRead::Failed;
}

bool CTestClipboard::Copy(CTessaraDoc& doc)
{
    WaitCursor wait(doc.GetHost());
    Clear();
    m_bHasContent = true;
    const ITestGridState* grid = doc.Views().TestGrid();
    const std::vector<int> rows = grid ? grid->GetMarkedRows() : std::vector<int>{};
    const std::size_t n = rows.size();
    LogMemoryStatus(m_program.Errors(), "Begin copy " + std::to_string(n) + " tests");

    bool complete = false;
    if (n > 0) {
        std::unique_ptr<IProgress> progress = MakeProgress(m_program, doc, ids::kItemsProgressCaption, n, __LINE__);
        complete = true;
        std::size_t i = 0;
        // From the bottom row up, so the paste writes the last row's test first.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            if (Cancelled(m_program, progress.get(), ++i, n)) {
                complete = false;
                break;
            }
            // A row without a test to read (no KeyNo, or its test gone) is passed over.
            const std::string key = grid->GetRowKey(*row);
            if (!key.empty() && Append(doc, key) == TestRead::Failed) {
                complete = false;
                break;
            }
            if (progress) progress->StepIt();
        }
    } else if (std::string key; grid && grid->GetCurrentTestKey(key) && !key.empty()) {
        complete = Append(doc, key) == TestRead::Done;
    }
    LogMemoryStatus(m_program.Errors(), "End Copy");
    return complete;
}

bool CTestClipboard::Cut(CTessaraDoc& doc, IGridPane* pane)
{
    WaitCursor wait(doc.GetHost());
    const ITestGridState* grid = doc.Views().TestGrid();
    const bool selected = grid && !grid->GetMarkedRows().empty();
    // Without a selection, the current row alone.
    const std::vector<int> current = grid && !selected ? grid->GetSelectedRows() : std::vector<int>{};
    if (!Copy(doc)) return false;
    CTessaraDoc::CCommand cut(doc);  // the tests it takes out go together
    if (pane) {
        if (selected) pane->DeleteSelectedTests(true);
        else if (!current.empty()) pane->DeleteTestRow(current.front(), true);
    }
    return true;
}

bool CTestClipboard::Paste(CTessaraDoc& doc)
{
    if (!m_bHasContent) return false;
    return PasteInto(doc);
}

CTestClipboard::Pasted CTestClipboard::PasteOne(CTessaraDoc& doc, const std::string& jobKey, const WholeTest& test)
{
    WholeTest batch = test;
    CTestRecord& row = batch.m_Test;
    row[rec::TestKeyNo].clear();
    row[rec::TestParent] = jobKey;
    row[rec::TestCableKey].clear();
    // Nothing of the test is written, its cable neither, unless every key it takes is there.
    const std::string cableKey = test.m_bHasCable ? StoredCableKey(doc, test.m_Cable) : "";
    const bool newCable = test.m_bHasCable && cableKey.empty();
    const KeysNeeded needed{1, static_cast<int>(test.m_SubTests.size()), newCable ? 1 : 0};
    if (!doc.RowWriter().KeysLeftFor(needed)) return Pasted::Failed;
    // A test copied without a cable gets none, and no empty Cable row is made for it.
    if (test.m_bHasCable) {
        CCableRecord copy = test.m_Cable;
        copy[rec::CabKeyNo].clear();
        row[rec::TestCableKey] = newCable ? doc.Tests().SaveCable(copy, "") : cableKey;
        if (row[rec::TestCableKey].empty()) return Pasted::Failed;
    }
    // Stored whole or left unfinished: a paste cut off by a kill or a failed row leaves no
    // test that looks complete without its rows, and the next paste overwrites it in place.
    TestStoreWriters writers;
    writers.saveTest = [&doc](CTestRecord& r, const std::string& key) { return doc.Tests().SaveTest(r, key); };
    writers.flush = [&doc] { return doc.Durability().FlushTables(); };
    writers.finish = [&doc](const CTestRecord& r, const std::string& key) {
        doc.Tests().FinishTestWhenDurable(r, key);
    };
    TestRowWriters rows;
    rows.addWiremap = [&doc](CWiremapRecord& r) { return doc.Tests().AddWiremap(r); };
    rows.saveSubTest = [&doc](CSubTestRecord& r) { return doc.Tests().SaveSubTest(r, ""); };
    rows.addResults = [&doc](CResultRecord& r) { return doc.Tests().AddResults(r); };
    std::string testKey;
    switch (StoreWholeTest(batch, writers, rows, testKey)) {
    case TestStore::Written: return Pasted::Written;
    case TestStore::NotWritten: return doc.Tests().LastTestWasDuplicate() ? Pasted::Duplicate : Pasted::Failed;
    case TestStore::FlushFailed:
        m_program.Errors().Report(mb::kIconStop, m_program.String(ids::kTestWriteFailed));
        break;
    case TestStore::RowsLost: break;
    }
    return Pasted::Failed;
}

bool CTestClipboard::PasteInto(CTessaraDoc& doc)
{
    WaitCursor wait(doc.GetHost());
    std::string jobKey;
    CMasterRecord job{};
    // Without the job there is nowhere to write: everything stays held.
    if (!doc.Views().GetCurrentJobKey(jobKey) || !doc.Tables().Get<UMaster>().ReadNode(job, jobKey)) return false;
    // The paste is one command: its tests reach the disk together, before they leave the clipboard.
    CTessaraDoc::CCommand paste(doc);
    // The duplicate check looks at this job.
    doc.RowWriter().BeginStoring();
    doc.Upload().SetUploadJob(jobKey);

    const std::size_t m = m_tests.size();
    std::unique_ptr<IProgress> progress = MakeProgress(m_program, doc, ids::kPasteTestsCaption, m, __LINE__);
    // Only the tests written or already stored leave the clipboard: after a cut, the others
    // exist nowhere else.
    std::vector<bool> stored(m, false);
    int duplicates = 0;
    bool written = false;
    bool cancelled = false;
    std::size_t i = 0;
    for (; i < m; ++i) {
        if (Cancelled(m_program, progress.get(), i + 1, m)) {
            cancelled = true;
            break;
        }
        switch (PasteOne(doc, jobKey, m_tests[i])) {
        case Pasted::Written:
            written = stored[i] = true;
            if (progress) progress->StepIt();
            break;
        case Pasted::Duplicate:
            ++duplicates;
            stored[i] = true;
            break;
        case Pasted::Failed:
            break;
        }
        // A table without keys left ends the paste; the tests not written stay held.
        if (doc.RowWriter().KeysUsedUp()) {
            cancelled = true;
            ++i;
            break;
        }
    }
    progress.reset();
    // A test leaves the clipboard once it is on the disk; should the sync fail, all stay held.
    const bool durable = !written || paste.Done();
    if (!durable) m_program.Errors().Report(mb::kIconStop, m_program.String(ids::kWriteFailed));
    std::vector<WholeTest> kept;
    for (std::size_t j = 0; j < m; ++j)
        if (!durable || !stored[j]) kept.push_back(std::move(m_tests[j]));
    m_tests = std::move(kept);

    doc.Views().UpdateCurrentNodePicture(doc.Jobs().JobHasTests(jobKey));
    doc.Views().RefreshGrid();
    if (duplicates > 0)
        ShowMessage(m_program.UserInterface(),
                    duplicates == 1 ? m_program.String(ids::kPasteHeldOne)
                                    : FormatInserts(m_program.String(ids::kPasteHeldMany), {FormatInt(duplicates)}),
                    mb::kOk | mb::kIconExclamation);
    return written && !cancelled && durable;
}

void LogMemoryStatus(CErrorList& log, const std::string& title)
{
    log.WriteLog(title);
    const Result<MemoryStatus> status = QueryMemoryStatus();
    auto value = [&](std::uint64_t MemoryStatus::*field) {
        return status.ok() ? std::to_string(status.value().*field) : "unknown (" + status.status().message() + ")";
    };
    log.WriteLog("Available Physical " + value(&MemoryStatus::availablePhysical));
    log.WriteLog("Available Page File " + value(&MemoryStatus::availableSwap));
    log.WriteLog("Available Virtual " + value(&MemoryStatus::availableVirtual));
}
