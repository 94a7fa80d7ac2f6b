/*
 * Shared pieces for what the user sees: a stop message box, the host's progress window, which is
 * reported as out of memory when the host cannot make one, and job notes moved between the stored
 * memo and the edit dialogs.
 */
#include "core/DocMessages.h"

#include "database/ErrorList.h"
#include "database/Table.h"
#include "platform/TextTrim.h"
#include "seams/StringIds.h"
#include "database/ProgramGlobals.h"
#include "seams/IDocumentHost.h"
#include "seams/IUserInterface.h"

void ShowStop(const std::string& text)
{
    if (IUserInterface* ui = theGlobals.m_pUserInterface) ui->MessageBox(text, "", mb::kOk | mb::kIconStop);
}

std::unique_ptr<IProgress> MakeHostProgress(IDocumentHost* host, StringId captionId, const char* source, int line)
{
    if (!host) return nullptr;
    std::unique_ptr<IProgress> progress = host->MakeProgress(captionId);
    // No window: the failure is listed and told, and the caller gets null and works on without
    // progress.
    if (!progress) {
        // As the framework's memory report: told and listed; the work goes on without it.
        theGlobals.m_ErrorList.Add(ids::kOutOfMemory, "%s %d", source, line);
        theGlobals.m_ErrorList.Report(mb::kIconStop, theGlobals.String(ids::kOutOfMemory));
    }
    return progress;
}

void ShowNotes(const std::string& stored, std::string& shown, std::string& unreadable)
{
    if (IsUnreadableMemo(stored)) {
        shown.clear();
        unreadable = theGlobals.String(ids::kNoteUnreadable);
    } else {
        shown = Trim(stored);
    }
}

void TakeNotes(const std::string& edited, std::string& stored)
{
    const std::string notes(Trim(edited));
    // An empty edit over an unreadable note keeps the stored bytes, so pressing OK without typing
    // does not erase it.
    if (notes.empty() && IsUnreadableMemo(stored)) return;
    stored = notes;
}
