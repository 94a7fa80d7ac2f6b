/*
 * Keeps one QPrinter, made on first use, and applies printer, paper and orientation choices to it.
 * Every change ends by resetting the margins to the current printer's minimum.
 */
#include "reports/ui/AppPrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
// Orientation codes as the stored page setup gives them.
constexpr int kPortrait = 1;
constexpr int kLandscape = 2;
constexpr const char* kPdfQueue = "PDF";  // as page setup lists the PDF file
}  // namespace

CAppPrinter::CAppPrinter() = default;
CAppPrinter::~CAppPrinter() = default;

void CAppPrinter::UseMinimumMargins(QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    // The minimum margins are applied in the layout's own units, so no unit conversion happens.
    printer.setPageMargins(layout.minimumMargins(), layout.units());
}

QPrinter& CAppPrinter::Printer()
{
    // Created only on the first call; every later call returns the same printer.
    if (!m_pPrinter) {
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        UseMinimumMargins(*m_pPrinter);
    }
    return *m_pPrinter;
}

void CAppPrinter::SelectPrinter(const std::string& name)
{
    // A name that is neither the PDF entry nor an installed printer returns early and changes
    // nothing, margins included.
    const QString queue = QString::fromStdString(name);
    // An empty printer name makes Qt print to a PDF file.
    if (queue == kPdfQueue)
        Printer().setPrinterName(QString());
    else if (QPrinterInfo::availablePrinterNames().contains(queue))
        Printer().setPrinterName(queue);
    else
        return;
    // A different printer can have different unprintable edges, so the margins are recomputed.
    UseMinimumMargins(Printer());
}

void CAppPrinter::SetPaperAndOrientation(int paperSize, int orientation)
{
    QPrinter& printer = Printer();
    // QPageSize::id(int) maps a Windows paper code and gives Custom when Qt knows none; in that
    // case the page size is left as it was.
    const QPageSize::PageSizeId id = QPageSize::id(paperSize);
    if (id != QPageSize::Custom) printer.setPageSize(QPageSize(id));
    if (orientation == kPortrait) printer.setPageOrientation(QPageLayout::Portrait);
    if (orientation == kLandscape) printer.setPageOrientation(QPageLayout::Landscape);
    // Paper size and orientation both change the minimum margins, so they are applied again.
    UseMinimumMargins(printer);
}
