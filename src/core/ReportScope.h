// The print scope as the print and export commands set it, over the open document: the grid's
// selection taken, then every test of the job or the selected tests alone.
#pragma once
#include "platform/CodePage.h"

class CTessaraDoc;

class CReportScope {
public:
    explicit CReportScope(CTessaraDoc& doc) : m_doc(doc) {}

    // Takes the grid's selected rows; the scope is then the selection when there is one, else
    // every test of the job. True when rows are selected.
    bool TakeGridSelection();
    // Every test of the job, or the selection taken last.
    void SetWholeJob(bool wholeJob);
    bool WholeJob() const;
    // The tests in the scope.
    int TestCount() const;
    // A current job outside the wastebasket, with the tables open.
    bool HasExportableJob() const;
    // The code page the tables are written in.
    CodePage TablesCodePage() const;

private:
    CTessaraDoc& m_doc;
};
