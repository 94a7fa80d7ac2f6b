/*
 * Puts stored paper and orientation onto a printer, then resets its margins.
 */
#include "reports/ui/PrinterSettings.h"

#include <QPageSize>
#include <QPrinter>

void ApplyPrinterSettings(QPrinter& printer, int paperSize, int orientation)
{
    const QPageSize::PageSizeId id = QPageSize::id(paperSize);
    // A code of zero or below, or one that maps to Custom, leaves the page size unchanged.
    if (paperSize > 0 && id != QPageSize::Custom) printer.setPageSize(QPageSize(id));
    if (orientation == 1) printer.setPageOrientation(QPageLayout::Portrait);
    if (orientation == 2) printer.setPageOrientation(QPageLayout::Landscape);
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
}
