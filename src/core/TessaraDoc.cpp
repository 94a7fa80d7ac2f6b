#include "core/TessaraDoc.h"

#include <ctime>
#include <thread>

#include "core/DocTags.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "platform/Durability.h"
#include "seams/IProfileWriter.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

using namespace doc_tags;

CTessaraDoc::CTessaraDoc() = default;

CTessaraDoc::~CTessaraDoc()
{
    // The tables are closed before they are destroyed; a document dropped while open still
    // writes its rows and indexes out.
    if (m_bTablesOpen) CloseTables();
}

bool CTessaraDoc::OpenTables()
{
    // Another folder's failed syncs are no failure of this one's commands.
    durability::LetGoOutside(theGlobals.m_DatabaseFolder);
    // What the open mends is on the disk before the folder is shown, and the point it records
    // covers the tables open.
    CCommand command(*this);
    if (!m_opener.Open(command)) return false;
    m_bTablesOpen = true;
    return true;
}

bool CTessaraDoc::CloseTables()
{
    m_tests.LetGoHeld();  // the tests still held stay unfinished
    bool allClosed = true;
    for (CSchemaTable* table : m_tables.InOrder(TableOrder::Close)) {
        StringId rc = static_cast<StringId>(table->Close());
        if (rc != 0) {
            theGlobals.m_ErrorList.Add(rc, "%s %d", kSource, __LINE__);
            allClosed = false;
        }
    }
    m_durability.Disarm();
    std::this_thread::yield();
    // The engine lets go of a table whatever its close answered: none is open now, and nothing
    // may read or record a point over them until they are opened again.
    m_bTablesOpen = false;
    return allClosed;
}

bool CTessaraDoc::ReopenTables()
{
    CloseTables();
    return OpenTables();
}

bool CTessaraDoc::ReopenTablesUntilOpen(bool causeTold)
{
    CErrorList& errors = theGlobals.m_ErrorList;
    // What the open takes out of a write the disk refused, the command has told already.
    m_opener.SetFailureTold(causeTold);
    struct Told {
        CDocOpener& opener;
        ~Told() { opener.SetFailureTold(false); }
    } told{m_opener};
    for (;;) {
        const bool closed = CloseTables();
        if (OpenTables()) {
            // What the close could not write, the open has built again from the rows: the log
            // keeps the close's failure, the user needs no word of it.
            if (!closed) {
                errors.WriteLog(theGlobals.String(ids::kCloseFailed));
                errors.DeleteAll();
            }
            return true;
        }
        std::string text = theGlobals.String(ids::kReopenFailed);
        // The entry nearest the disk names the cause.
        if (!causeTold && !errors.IsEmpty()) text += "\n\n" + errors.Entries().back().GetText();
        causeTold = false;
        errors.WriteLog(text);
        errors.DeleteAll();
        IUserInterface* ui = theGlobals.m_pUserInterface;
        if (!ui || ui->MessageBox(text, "", mb::kRetryCancel | mb::kIconStop) != mb::kIdRetry) {
            m_bGivenUp = true;
            return false;
        }
    }
}

bool CTessaraDoc::OnNewDocument()
{
    const bool opened = OpenTables();
    if (opened) m_views.SetTitleBase(theGlobals.m_DatabaseFolder);
    SetModifiedFlag(false);
    return opened;
}

void CTessaraDoc::OnCloseDocument()
{
    if (!CloseTables()) theGlobals.m_ErrorList.Report(mb::kIconExclamation, theGlobals.String(ids::kCloseFailed));
}

bool CTessaraDoc::SaveModified()
{
    SetModifiedFlag(false);
    return true;
}

bool CTessaraDoc::StampLastModified()
{
    SetModifiedFlag(true);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%m/%d/%Y %H:%M:%S", &local);
    return m_pProfile && m_pProfile->WriteProfileString(theGlobals.m_DatabaseFolder, "Last Modified", stamp);
}
