// Our side of the benchmark: a database folder opened by the document, stored into the way the
// tester's writer stores uploads, and listed the way the test grid loads a job.
#pragma once
#include <optional>
#include <string>

#include "UploadShape.h"
#include "browse/DocumentJobWindow.h"
#include "browse/JobTreeState.h"
#include "browse/TestGridState.h"
#include "core/ReportScope.h"
#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "seams/IStringSource.h"

class CKorvStore {
public:
    CKorvStore();
    ~CKorvStore();
    // The ten empty tables with their index files in `folder` (ends in "/").
    static bool Create(const std::string& folder);
    bool Open(const std::string& folder);
    // Writes everything out (the document's close).
    bool Close();
    // A job under `parentKey` ("" for the root), shown in the tree; its key.
    std::string AddJob(const std::string& name, const std::string& parentKey);
    // Makes the job the one receiving stored tests, as the upload does.
    void Receive(const std::string& jobKey);
    // What the tester's writer does with one parsed test: the cable lookup, the test row (with
    // its duplicate check), wiremap, sub-tests and results, then the flush unless `flush` is
    // false (seeding flushes once at its end). The test's key, "" for a duplicate.
    std::string Store(UploadTest& upload, bool flush = true);
    // What the tester's writer does with one test of an upload: the cable lookup, the check
    // that the tables have the keys it takes, a new cable when none serves, then the test stored
    // as unfinished with its rows and a flush (StoreWholeTest); with `held`, its own Status
    // waits for the document's MakeDurable, as an upload's does; without, it is written at
    // once. The key, "" for a duplicate or a refusal.
    std::string StoreAsUpload(UploadTest& upload, bool held);
    // What ends an upload before the user is told: everything it wrote on the disk.
    bool MakeDurable() { return m_doc.Durability().MakeDurable(); }
    // The job's tests that are finished (a Status other than unfinished).
    int FinishedTests(const std::string& jobKey);
    bool Flush() { return m_doc.Durability().FlushTables(); }
    // The grid's load of the job, as the job window refreshes it: rows, lengths, cable names.
    ListedJob ListJob(const std::string& jobKey);
    // Makes the job current with its tests in the grid and every test in the report's scope,
    // as the job window leaves it before File Print or Export. The tests shown.
    int ShowJob(const std::string& jobKey);
    CTessaraDoc& Doc() { return m_doc; }
    // Every test of the job ShowJob showed.
    CReportScope& Scope() { return m_scope; }
    CDocumentJobWindow& Window() { return m_window; }

private:
    class CStrings : public IStringSource {
    public:
        std::string String(std::uint32_t id) const override;
    };
    // The key of a stored cable that serves, "" when none does.
    std::string FindCable(const CCableRecord& cable);
    std::string CableKey(CCableRecord& cable);
    // The test's wiremap, sub-tests and results under its key; false when one was refused.
    bool WriteRows(UploadTest& upload, const std::string& key);

    CStrings m_strings;
    CTessaraDoc m_doc;
    // The stores run as an upload's do, inside one command not yet ended: they reach the disk
    // only where the benchmark makes them durable (MakeDurable()), or at the end of this
    // object, after everything timed.
    std::optional<CTessaraDoc::CCommand> m_command;
    CDocumentJobWindow m_window{m_doc, nullptr};
    CJobTreeState m_tree{theGlobals, m_window};
    CTestGridState m_grid;  // the rows ShowJob puts in the grid, which the reports walk
    CReportScope m_scope{m_doc};  // the job tree the upload makes each job current in
};
