// The running print or preview as a report sees it: the page being drawn, the printable
// area, and the print loop's continue flag and last page, which the report may end early.
#pragma once
#include "seams/Geometry.h"

struct PrintInfo {
    static constexpr unsigned kOpenEnd = 0xFFFF;  // no last page known yet

    unsigned m_nCurPage = 1;
    IntRect m_rectDraw;  // logical units, y up: the printable area of the page
    bool m_bContinuePrinting = true;
    unsigned m_nMaxPage = kOpenEnd;

    unsigned GetMaxPage() const { return m_nMaxPage; }
    void SetMaxPage(unsigned page) { m_nMaxPage = page; }
};
