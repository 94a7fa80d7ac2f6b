// The document of the job window: one open database folder. It ties together the parts that
// do the work, each reached on its own (docs/document-parts.md): the ten tables (Tables), how
// the writes reach the disk (Durability, and the commands CCommand), the folder's open and
// repair, the row writers' keys (RowWriter), the jobs (Jobs), the tests and their rows (Tests),
// the job receiving stored tests (Upload) and what it shows through (Views). It keeps the seams
// the application hands in, the document's life, and the commands on the whole database. Every
// change goes to the tables at once; nothing is serialised.
//
// Results keep the system's conventions: BOOL-like answers as bool, keys as 7-character
// texts ("" when nothing was written), counts as int. Failures are pushed onto
// theGlobals.m_ErrorList with the source tag "TessaraDoc"; the writers report their own.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/DocDurability.h"
#include "core/DocJobs.h"
#include "core/DocOpener.h"
#include "core/DocRowWriter.h"
#include "core/DocTables.h"
#include "core/DocTests.h"
#include "core/DocUpload.h"
#include "core/DocViews.h"
#include "seams/IJobTreeState.h"
#include "seams/IProgress.h"

class IDocumentDialogs;
class IDocumentHost;
class IProfileWriter;

class CTessaraDoc {
public:
    CTessaraDoc();
    ~CTessaraDoc();
    CTessaraDoc(const CTessaraDoc&) = delete;
    CTessaraDoc& operator=(const CTessaraDoc&) = delete;

    // A command of the user's that writes the tables (DocDurability.h); docs/done-points.md
    // lists the done point of each command.
    using CCommand = CDocCommand;

    // --- the parts -------------------------------------------------------------------------
    CDocTables& Tables() { return m_tables; }
    CDocDurability& Durability() { return m_durability; }
    CDocRowWriter& RowWriter() { return m_writer; }
    CDocJobs& Jobs() { return m_jobs; }
    CDocTests& Tests() { return m_tests; }
    CDocUpload& Upload() { return m_upload; }
    CDocViews& Views() { return m_views; }

    // The seams the application hands in; none is owned. Without a profile the stamp fails,
    // without dialogs the dialog commands do nothing, without a host the long commands show no
    // progress window nor wait cursor and File Close does nothing.
    void SetProfileWriter(IProfileWriter* profile) { m_pProfile = profile; }
    void SetDialogs(IDocumentDialogs* dialogs) { m_pDialogs = dialogs; }
    void SetHost(IDocumentHost* host) { m_pHost = host; }
    IDocumentDialogs* GetDialogs() const { return m_pDialogs; }
    IDocumentHost* GetHost() const { return m_pHost; }

    // --- the document's life ----------------------------------------------------------------
    // Opens the ten tables of theGlobals.m_DatabaseFolder and mends what a cut write left
    // (DocOpener.h); false when any failed or the user declined a repair.
    bool OpenTables();
    // Closes all ten (every close attempted); false when any failed. The tests still held for
    // their Status stay unfinished.
    bool CloseTables();
    bool TablesOpen() const { return m_bTablesOpen; }
    // Close, then open: closing writes everything to disk.
    bool ReopenTables();
    // ReopenTables for the end of a command; while the open fails, the user is asked to mend
    // the cause (a full disk, say) and try again. `causeTold`: the command has just told the
    // cause, and the first question does not repeat it. False when the user gave up: the tables
    // stay closed, and the application closes the folder once the command has returned
    // (GivenUp).
    bool ReopenTablesUntilOpen(bool causeTold);
    bool GivenUp() const { return m_bGivenUp; }
    // Opens the tables; on success the title becomes the folder path. The modified flag is
    // cleared either way; the caller shows a failure.
    bool OnNewDocument();
    // Closes the tables, reporting a failure with message 149; the caller then destroys it.
    void OnCloseDocument();
    // Every change is already in the tables: nothing to ask.
    bool SaveModified();
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified) { m_bModified = modified; }
    // Sets the modified flag and writes "Last Modified" into the folder's settings section.
    bool StampLastModified();

    // --- commands on the whole database ------------------------------------------------------
    // File Save: closes and reopens the ten tables, which writes everything to disk, then shows
    // string 71 with the folder in the first status pane until the command ends.
    void OnFileSave();
    // File Close: closes the job window and the document through the host; the document is
    // destroyed when it returns.
    void OnFileClose();
    // Packs and reindexes the ten tables in order under a progress window and the wait cursor.
    // The first failure stops the run with the built-in failure text: the tables before it stay
    // packed and reindexed, those after it are untouched, and the views are not rebuilt. On
    // success the tree is rebuilt and the grid refreshed.
    bool PackAndReindex();
    // Command 32835: PackAndReindex, then string 412 after a failure.
    void OnPackAndReindex();
    // Packs the ten tables in order under a progress window of its own, as the wastebasket's
    // compression does; the first failure stops the run with its own built-in text.
    bool PackAll();

private:
    IProfileWriter* m_pProfile = nullptr;
    IDocumentDialogs* m_pDialogs = nullptr;
    IDocumentHost* m_pHost = nullptr;
    bool m_bTablesOpen = false;
    bool m_bModified = false;
    bool m_bGivenUp = false;  // the tables did not open again, and the user chose to close the folder

    // In the order they are made: each part is handed the ones before it.
    CDocTables m_tables;
    CDocDurability m_durability{*this, m_tables};
    CDocRowWriter m_writer{*this, m_tables};
    CDocOpener m_opener{*this, m_tables};
    CDocJobs m_jobs{*this, m_tables, m_writer};
    CDocTests m_tests{*this, m_tables, m_writer};
    CDocUpload m_upload{*this, m_tables.Get<UMaster>()};
    CDocViews m_views;
};
