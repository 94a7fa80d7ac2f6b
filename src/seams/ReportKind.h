// The three reports a print or a text export can make, and the answers of the dialogs that
// choose one: small values handed from the dialog to the road that prints or writes.
#pragma once
#include <string>

// In the order the dialogs offer them.
enum class ReportKind { SingleLine, Brief, Detailed };

// Which tests a print takes: every test of the job, or the grid's selected tests.
enum class PrintScope { Job, Selection };

// What the print dialog chose. The preview of the panes shows the last one again.
struct PrintChoice {
    ReportKind kind = ReportKind::SingleLine;
    PrintScope scope = PrintScope::Job;
    int copies = 1;
    bool summary = false;  // the job summary on page 1
    std::string file;      // the file printed into; empty: the printer
    bool operator==(const PrintChoice&) const = default;
};

// What the text report dialog chose.
struct TextReportChoice {
    ReportKind kind = ReportKind::SingleLine;
    bool summary = true;  // the job summary after the job header
};
