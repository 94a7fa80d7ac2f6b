/*
 * Builds the tab page for one measurement of the test sheet: a scroll area that holds a test view,
 * resized again on every resize of the page, plus the tab's caption and pass or fail icon. The
 * constructor lets only the ELFEXT page scroll. LayOut then turns the page's pixel size into the
 * view's logical area, scaled by the logical DPI over 100.
 */
#include "reports/ui/KORVPage.h"

#include <algorithm>

#include <QIcon>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include "core/LanguageFile.h"
#include "core/ui/DialogTexts.h"
#include "reports/ui/TestViewWidget.h"

namespace {

// Tab titles when the language file lacks the page's caption.
struct EnglishCaption {
    TestPage page;
    const char* text;
};
constexpr EnglishCaption kEnglish[] = {
    {TestPage::Wiremap, "Wire Map"},     {TestPage::PairData, "Pair Data"},     {TestPage::ReturnLoss, "Return Loss"},
    {TestPage::Next, "NEXT"},            {TestPage::Attenuation, "Attenuation"}, {TestPage::Acr, "ACR"},
    {TestPage::PowerSumAcr, "PSACR"},    {TestPage::PowerSumFext, "PSFEXT"},   {TestPage::PowerSumNext, "PSNEXT"},
    {TestPage::Elfext, "ELFEXT"},        {TestPage::Fiber, "Fiber"},           {TestPage::Default, "Test"},
};

// The view leaves this much of the page free on the right and at the bottom (pixels).
constexpr int kViewMarginX = 20;
constexpr int kViewMarginY = 30;
// The ELFEXT page's area is this much taller than the page (pixels) before it is made half as
// tall again, so its long table scrolls.
constexpr int kElfextExtra = 230;

}  // namespace

CKORVPage::CKORVPage(const TestPageSpec& spec, bool passed, const ReportContext& context, std::string testKey,
                     QWidget* parent)
    : QWidget(parent), m_nHelpContext(spec.HelpContext()), m_strTestKey(std::move(testKey)), m_spec(spec),
      m_bPassed(passed)
{
    // The page's object name is "page" followed by its template id.
    setObjectName(QStringLiteral("page%1").arg(spec.templateId));
    m_pArea = new QScrollArea(this);
    m_pArea->setBackgroundRole(QPalette::Base);
    // The view gets the member key, not the parameter, because the initialiser list has already
    // moved `testKey` into `m_strTestKey`.
    m_pView = new CTestViewWidget(context, spec.sectionMask, m_strTestKey, m_pArea);
    const bool scrolls = spec.page == TestPage::Elfext;
    // Non-scrolling pages let the area stretch the view to fit. The ELFEXT view keeps the fixed
    // size LayOut gives it, so scroll bars appear.
    m_pArea->setWidgetResizable(!scrolls);
    m_pArea->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_pArea->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_pArea->setWidget(m_pView);
    LayOut();
}

void CKORVPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Runs after the base handler so that width() and height() already hold the new size.
    LayOut();
}

void CKORVPage::LayOut()
{
    const int w = width();
    const int h = height();
    // std::max stops a page smaller than the margins from giving the area a negative size.
    m_pArea->setGeometry(0, 0, std::max(0, w - kViewMarginX), std::max(0, h - kViewMarginY));
    const double sx = logicalDpiX() / 100.0;
    const double sy = logicalDpiY() / 100.0;
    // At 96 dpi, sx is 0.96, so a 500 by 400 page gets a 480 by 370 area and areaW = 480.
    const int areaW = static_cast<int>(w * sx);
    if (m_spec.page != TestPage::Elfext) {
        const int areaH = static_cast<int>(h * sy);
        // Following the example, areaH = 384. The std::max calls keep the fit size at least 1 by 1
        // on a page of zero size.
        m_pView->SetScaleToFitSize({std::max(1, areaW), std::max(1, areaH)});
        // Inset from the area's edges as the table's own margins want it.
        m_pView->SetBody({10, -5, areaW, -areaH - 15});
        return;
    }
    // With h = 400 at 96 dpi: (400 + 230) * 0.96 = 604.8, so tallH = 604.
    const int tallH = static_cast<int>((h + kElfextExtra) * sy);
    m_pView->SetTrueSize();
    m_pView->SetBody({0, 0, areaW, -tallH});
    // Continuing the example, the view becomes int(480 * 0.96) = 460 wide and int(906 * 0.96) =
    // 869 tall.
    m_pView->setFixedSize(static_cast<int>(areaW * sx), static_cast<int>(static_cast<int>(1.5 * tallH) * sy));
    // One page step scrolls int(302 * 0.96) = 289 pixels, which is half of tallH scaled again.
    m_pArea->verticalScrollBar()->setPageStep(static_cast<int>(tallH / 2 * sy));
}

QString CKORVPage::Caption(const CLanguageFile* texts) const
{
    const char* english = "";
    // Every page appears once in kEnglish, so at most one entry matches.
    for (const EnglishCaption& e : kEnglish)
        if (e.page == m_spec.page) english = e.text;
    // Item 0 of the template is its caption, as it is for other dialogs' titles. The English text
    // is used when the language file lacks it.
    return DialogText(texts, m_spec.templateId, 0, english);
}

QIcon CKORVPage::TabIcon(const CLanguageFile* texts) const
{
    const std::vector<std::uint8_t>* png = texts ? texts->GetIcon(m_bPassed ? kIconPagePassed : kIconPageFailed) : nullptr;
    QPixmap pixmap;
    // A missing language file, a missing icon or PNG bytes that fail to decode all give an empty
    // icon.
    if (!png || !pixmap.loadFromData(png->data(), static_cast<uint>(png->size()))) return {};
    return QIcon(pixmap);
}
