// The print road's windows, scripted: the print dialog records what it was opened with and
// answers as told; print and preview record the document's scope and the application's report
// choice at the moment they were asked.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/TessaraDoc.h"
#include "seams/IPrintWindows.h"

class FakePrintWindows : public IPrintWindows {
public:
    struct Run {
        bool print = false;  // false: a preview
        bool allTests = false;
        std::vector<std::uint32_t> selectedRows;
        int reportType = -1;
        bool summary = false;
    };
    FakePrintWindows(const CTessaraDoc& doc, const int& reportType, const bool& summary)
        : m_doc(doc), m_type(reportType), m_summary(summary)
    {
    }

    std::vector<PrintDialogData> dialogs;  // as each dialog was opened
    std::function<PrintDialogEnd(PrintDialogData&)> onDialog = [](PrintDialogData&) { return PrintDialogEnd::Cancel; };
    std::vector<Run> runs;

    PrintDialogEnd RunPrintDialog(PrintDialogData& data) override
    {
        dialogs.push_back(data);
        return onDialog(data);
    }
    void PrintReport() override { Record(true); }
    void PreviewReport() override { Record(false); }

private:
    void Record(bool print) { runs.push_back({print, m_doc.m_bAllTests, m_doc.m_arrSelectedRows, m_type, m_summary}); }

    const CTessaraDoc& m_doc;
    const int& m_type;
    const bool& m_summary;
};
