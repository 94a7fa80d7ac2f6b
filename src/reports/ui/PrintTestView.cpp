#include "reports/ui/PrintTestView.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "database/StringHelpers.h"
#include "reports/TestView.h"
#include "reports/ui/QtReportCanvas.h"

unsigned PrintTestView(CTestView& view, QPrinter& printer, int units, IProgress* progress)
{
    // A preview hands its pages to a picture engine of its own; its pages stay at a Cancel.
    const bool preview = printer.paintEngine() && printer.paintEngine()->type() == QPaintEngine::Picture;
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    const double unitsPerInch = units == UNITS_FEET ? 100.0 : 254.0;
    CQtReportCanvas canvas(painter, unitsPerInch);
    PrintInfo info;
    info.m_rectDraw = {0, 0, static_cast<int>(std::floor(printer.width() * unitsPerInch / printer.logicalDpiX())),
                       -static_cast<int>(std::floor(printer.height() * unitsPerInch / printer.logicalDpiY()))};
    bool cancelled = false;
    const unsigned pages = view.PrintPages(canvas, info, progress, &cancelled);
    if (cancelled && !preview) printer.abort();
    painter.end();
    // A file cut short by Cancel would pass for the whole report: none is left.
    const QString file = printer.outputFileName();
    if (cancelled && !preview && !file.isEmpty()) {
        std::error_code ignored;
        std::filesystem::remove(file.toStdString(), ignored);
    }
    return pages;
}
