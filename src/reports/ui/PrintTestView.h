// A print view's report on a Qt printer: a CUPS queue, a PDF file, or the pages of a print
// preview. Each page's printable area, in the report's logical units, is the page the report
// fills.
#pragma once

class CTestView;
class IProgress;
class QPrinter;

// Prints every page of the view's next report, counted in `progress` (may be null). Cancel
// there stops before the next page: a real printer's job is then aborted and a file printed
// to is removed, while a preview keeps the pages drawn so far. The pages drawn; 0 when the
// printer could not start.
unsigned PrintTestView(CTestView& view, QPrinter& printer, int units, IProgress* progress);
