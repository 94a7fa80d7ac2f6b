// The print scope, kept by the job window's print road and handed to each report it runs:
// every test of the job, or the grid rows selected when the print or export command began.
// The document keeps none of it.
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/CodePage.h"

class CTessaraDoc;

class CReportScope {
public:
    explicit CReportScope(CTessaraDoc& doc) : m_doc(doc) {}

    // Takes the grid's selected rows (the current row alone is no selection); the scope is
    // then the selection when there is one, else every test of the job. True when rows are
    // selected.
    bool TakeGridSelection();
    // Every test of the job, or the selection taken last.
    void SetWholeJob(bool wholeJob) { m_wholeJob = wholeJob; }
    bool WholeJob() const { return m_wholeJob; }
    // The grid rows taken last, ascending.
    const std::vector<int>& Rows() const { return m_rows; }
    // The tests in the scope: the grid's count for the whole job.
    int TestCount() const;
    // Whether the test is in the scope: for a selection, the test of a row taken. Asked once
    // per row by every report, so it looks the key up rather than walking the rows.
    bool Contains(const std::string& testKey) const;
    // A current job outside the wastebasket, with the tables open.
    bool HasExportableJob() const;
    // The code page the tables are written in.
    CodePage TablesCodePage() const;

private:
    CTessaraDoc& m_doc;
    bool m_wholeJob = false;
    std::vector<int> m_rows;
    std::unordered_set<std::string> m_keys;  // the tests of m_rows when they were taken
};
