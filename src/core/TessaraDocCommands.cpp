// The document's commands on the whole open database: File Save, File Close, the scope that
// print and export take from the grid, and the compression of the ten tables.
#include "core/TessaraDoc.h"

#include <utility>

#include "core/DocMessages.h"
#include "core/DocTags.h"
#include "core/StatusBarText.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "platform/TextFormat.h"
#include "seams/IDocumentHost.h"
#include "seams/ITestGridState.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

using namespace doc_tags;

namespace {

// Built in, in English, as the compression's failures always were; the cause follows below.
constexpr const char* kReindexFailed = "Database Reindexing failed.";
constexpr const char* kCompressionFailed = "Database Compression failed.";
constexpr const char* kWastebasketSource = "Wastebasket";

// The host's wait cursor for a scope, ended early by End.
class CWaitCursor {
public:
    explicit CWaitCursor(IDocumentHost* host) : m_host(host)
    {
        if (m_host) m_host->BeginWaitCursor();
    }
    ~CWaitCursor() { End(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void End()
    {
        if (m_host) std::exchange(m_host, nullptr)->EndWaitCursor();
    }

private:
    IDocumentHost* m_host;
};

// The failure's text with an OK button, and under it the cause: the entry nearest the disk of
// what the error list holds, which goes to the log with it.
void ShowFailure(const char* text)
{
    std::string shown = text;
    if (!theGlobals.m_ErrorList.IsEmpty()) shown += "\n\n" + theGlobals.m_ErrorList.Entries().back().GetText();
    theGlobals.m_ErrorList.WriteLog(text);
    theGlobals.m_ErrorList.DeleteAll();
    if (IUserInterface* ui = theGlobals.m_pUserInterface) ui->MessageBox(shown, "", mb::kOk);
}

}  // namespace

void CTessaraDoc::OnFileSave()
{
    CCommand command(*this);
    if (!ReopenTables()) {
        // Closing wrote what it could; a folder that did not open again is not reported saved.
        theGlobals.m_ErrorList.Report(mb::kIconExclamation, theGlobals.String(ids::kOpenFailed));
        return;
    }
    if (!command.Done()) {
        theGlobals.m_ErrorList.Report(mb::kIconStop, theGlobals.String(ids::kWriteFailed));
        return;
    }
    // The folder is an insert, never part of the format: a "%" in it shows as it is.
    CStatusBarText status(0);
    status.SetText(FormatInserts(theGlobals.String(ids::kSavingDatabase), {theGlobals.m_DatabaseFolder}));
}

void CTessaraDoc::OnFileClose()
{
    if (!SaveModified() || !m_pHost) return;
    m_pHost->CloseDocument();  // this document is gone now
}

bool CTessaraDoc::PackAndReindex()
{
    CCommand command(*this);
    CWaitCursor wait(m_pHost);
    std::unique_ptr<IProgress> progress = MakeHostProgress(m_pHost, ids::kPackAndReindexCaption, kSource, __LINE__);
    CNoProgress none;
    IProgress& bar = progress ? *progress : none;
    const std::vector<CSchemaTable*> tables = m_tables.InOrder(TableOrder::Open);
    bar.SetRange(0, static_cast<long long>(tables.size()));
    bar.SetStep(1);
    // Each table is packed and reindexed through new files renamed into place: one that fails
    // is left as it was, those before it stay done, and those after it are not touched.
    bool ok = m_durability.MakeDurableBeforePack();
    for (std::size_t i = 0; ok && i < tables.size(); ++i) {
        bar.SetMessage(ShownName(tables[i]->Schema().id));
        ok = tables[i]->Pack();
        if (ok) {
            if (StringId rc = tables[i]->ReindexOpen(); rc != 0) {
                theGlobals.m_ErrorList.Add(rc, "%s %d", kSource, __LINE__);
                ok = false;
            }
        }
        if (ok) bar.StepIt();
    }
    ok = ok && command.Done();
    if (!ok) {
        ShowFailure(kReindexFailed);
        return false;
    }
    progress.reset();
    wait.End();
    m_views.RefreshViews();
    return true;
}

void CTessaraDoc::OnPackAndReindex()
{
    if (PackAndReindex()) return;
    if (IUserInterface* ui = theGlobals.m_pUserInterface)
        ui->MessageBox(theGlobals.String(ids::kCompressionFailed), "", mb::kOk | mb::kIconExclamation);
}

bool CTessaraDoc::PackAll()
{
    CCommand command(*this);
    std::unique_ptr<IProgress> progress = MakeHostProgress(m_pHost, ids::kPackAllCaption, kWastebasketSource, __LINE__);
    CNoProgress none;
    IProgress& bar = progress ? *progress : none;
    const std::vector<CSchemaTable*> tables = m_tables.InOrder(TableOrder::Open);
    bar.SetRange(0, static_cast<long long>(tables.size()));
    bar.SetStep(1);
    if (!m_durability.MakeDurableBeforePack()) {
        ShowFailure(kCompressionFailed);
        return false;
    }
    for (CSchemaTable* table : tables) {
        bar.StepIt();
        bar.SetMessage(ShownName(table->Schema().id));
        if (!table->Pack()) {
            ShowFailure(kCompressionFailed);
            return false;
        }
    }
    bar.StepIt();
    return true;
}
