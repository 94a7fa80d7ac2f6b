#include "reports/ui/AppPrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace {
constexpr int kPortrait = 1;
constexpr int kLandscape = 2;
}  // namespace

CAppPrinter::CAppPrinter() = default;
CAppPrinter::~CAppPrinter() = default;

QPrinter& CAppPrinter::Printer()
{
    if (!m_pPrinter) m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_pPrinter;
}

void CAppPrinter::SetPaperAndOrientation(int paperSize, int orientation)
{
    QPrinter& printer = Printer();
    const QPageSize::PageSizeId id = QPageSize::id(paperSize);
    if (id != QPageSize::Custom) printer.setPageSize(QPageSize(id));
    if (orientation == kPortrait) printer.setPageOrientation(QPageLayout::Portrait);
    if (orientation == kLandscape) printer.setPageOrientation(QPageLayout::Landscape);
}
