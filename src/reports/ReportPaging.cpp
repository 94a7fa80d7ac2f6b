/*
 * Finds the grid row each page of a cursor-paged report starts at, and fixes the print's last page
 * once the rows run out.
 */
#include "reports/ReportPaging.h"

int PageStartIndex(unsigned page, const PageCursor& cursor, int count, PrintInfo& info)
{
    const auto last = static_cast<unsigned>(cursor.lastPage);
    if (page == 1) return 0;
    if (page == last) return cursor.first;
    // An earlier page starts that many rows before the last page's first test, one row per test
    // block drawn on the last page.
    if (page < last) return cursor.first - cursor.testsOnPage;
    if ((cursor.stop < 0 || cursor.stop >= count) && info.GetMaxPage() == PrintInfo::kOpenEnd) info.SetMaxPage(last);
    return cursor.stop;
}

void EndPrintAtLastPage(PrintInfo* info, int lastPage)
{
    if (!info) return;
    if (info->GetMaxPage() == PrintInfo::kOpenEnd) info->SetMaxPage(static_cast<unsigned>(lastPage));
    info->m_bContinuePrinting = false;
}
