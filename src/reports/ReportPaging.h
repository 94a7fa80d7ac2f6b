// The page cursor of the reports that print the tests of the scope in the grid's row order and
// keep their place from one page to the next: where a page starts, so that a page drawn again
// (a preview repainting) or the page before starts where it started before, and how the last
// page ends the print.
#pragma once
#include "reports/PrintInfo.h"

struct PageCursor {
    int lastPage = 0;     // the page drawn last; 0 before the first
    int first = 0;        // index in the grid's rows of the first test met on that page
    int stop = 0;         // index at which that page stopped
    int testsOnPage = 0;  // test blocks drawn on it
};

// The grid row at which page `page` starts among `count` rows. A page after the last one
// drawn whose start lies outside the rows fixes the last page, when none is known yet.
int PageStartIndex(unsigned page, const PageCursor& cursor, int count, PrintInfo& info);

// The page drawn last is the last one: the print's last page becomes it, when none is known
// yet, and the print loop stops.
void EndPrintAtLastPage(PrintInfo* info, int lastPage);
