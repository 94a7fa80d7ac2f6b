/*
 * Shows the report's pages one or two at a time, with a toolbar to move through them, zoom, print
 * and close. The inner PageView asks the page source for recorded pictures only while it paints,
 * and scales each picture by the current zoom. GoTo, SetFacing and Zoom each change the page, the
 * facing count or the zoom, then call Fit to resize the view. GoTo and SetFacing also refresh the
 * page label and buttons. The page count may stay unknown until the source has reached the last
 * page, and until then Next and Last stay enabled.
 */
#include "reports/ui/PreviewDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include "core/ui/DialogTexts.h"
#include "database/ProgramServices.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "reports/ui/PreviewPages.h"
#include "seams/StringIds.h"

namespace {

constexpr int kGap = 12;  // pixels around and between the pages
constexpr double kZoomStep = 1.25;

}  // namespace

// Paints the pages shown; asks the page source for them only while painting.
class CPreviewDialog::PageView : public QWidget {
public:
    explicit PageView(CPreviewDialog& owner) : m_owner(owner) { setObjectName("previewPages"); }

    void Fit()
    {
        QSize page;
        // The size is read only when the current page exists. Otherwise the view holds just its
        // gaps.
        if (m_owner.m_pages.Page(m_owner.m_page)) page = m_owner.m_pages.PageSize();
        const int w = static_cast<int>(page.width() * m_owner.m_zoom), h = static_cast<int>(page.height() * m_owner.m_zoom);
        // An 850 by 1100 page at zoom 0.5 shown two at a time gives 425 by 550 per page, so the
        // view is 12 + 2 * 437 = 886 wide and 574 tall.
        resize(kGap + m_owner.m_facing * (w + kGap), h + 2 * kGap);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().dark());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        int x = kGap;
        const QSize size = m_owner.m_pages.PageSize();
        for (int i = 0; i < m_owner.m_facing; ++i) {
            const QPicture* page = m_owner.m_pages.Page(m_owner.m_page + static_cast<unsigned>(i));
            // On an odd last page, the second slot stays empty instead of showing a blank page.
            if (!page) break;
            const QRect target(x, kGap, static_cast<int>(size.width() * m_owner.m_zoom),
                               static_cast<int>(size.height() * m_owner.m_zoom));
            // The black rectangle offset by 3 pixels is the page's shadow.
            painter.fillRect(target.translated(3, 3), Qt::black);
            painter.fillRect(target, Qt::white);
            // The recorded drawing at the zoom asked for: sharp at any zoom, no page image kept.
            painter.save();
            // The clip keeps drawing that spills past the page out of the gap and the next page.
            painter.setClipRect(target);
            painter.translate(target.topLeft());
            painter.scale(m_owner.m_zoom, m_owner.m_zoom);
            painter.drawPicture(0, 0, *page);
            painter.restore();
            x += target.width() + kGap;
        }
    }

private:
    CPreviewDialog& m_owner;
};

CPreviewDialog::CPreviewDialog(IProgramServices& program, CPreviewPages& pages, int facing, std::function<void()> print,
                               QWidget* parent)
    : QDialog(parent), m_program(program), m_pages(pages), m_facing(std::clamp(facing, 1, 2)), m_print(std::move(print)),
      m_zoom(logicalDpiX() / 144.0)
{
    setWindowTitle(ProgramText(m_program, ids::kPreviewTitle));
    auto* bar = new QToolBar(this);
    bar->addAction(ProgramText(m_program, ids::kPreviewPrint), this, &CPreviewDialog::Print);
    bar->addSeparator();
    m_first = bar->addAction(ProgramText(m_program, ids::kPreviewFirst), this, [this] { GoTo(1); });
    m_previous = bar->addAction(ProgramText(m_program, ids::kPreviewPrevious), this,
                                [this] { GoTo(m_page > static_cast<unsigned>(m_facing) ? m_page - m_facing : 1); });
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName("previewPageLabel");
    m_pageLabel->setMargin(6);
    bar->addWidget(m_pageLabel);
    m_next = bar->addAction(ProgramText(m_program, ids::kPreviewNext), this, [this] { GoTo(m_page + m_facing); });
    // The page number passed here is one that GoTo pulls back to the last page the source finds.
    m_last = bar->addAction(ProgramText(m_program, ids::kPreviewLast), this, [this] { GoTo(0xFFFF); });
    bar->addSeparator();
    auto* group = new QActionGroup(this);
    m_one = bar->addAction(ProgramText(m_program, ids::kPreviewOnePage), this, [this] { SetFacing(1); });
    m_two = bar->addAction(ProgramText(m_program, ids::kPreviewTwoPages), this, [this] { SetFacing(2); });
    // The action group makes the one-page and two-page choices exclusive.
    for (QAction* a : {m_one, m_two}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    bar->addAction(ProgramText(m_program, ids::kPreviewZoomIn), this, [this] { Zoom(kZoomStep); });
    bar->addAction(ProgramText(m_program, ids::kPreviewZoomOut), this, [this] { Zoom(1 / kZoomStep); });
    bar->addSeparator();
    bar->addAction(ProgramText(m_program, ids::kPreviewClose), this, &QDialog::reject);

    m_view = new PageView(*this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll);
    resize(900, 700);
    // Called last because GoTo uses m_view and the toolbar actions, and the constructor has only
    // just created them.
    GoTo(1);
}

void CPreviewDialog::GoTo(unsigned page)
{
    // A request for page 0 becomes page 1.
    m_page = std::max(page, 1u);
    if (!m_pages.Page(m_page)) {
        // Past the end: the run has found the last page by now.
        const unsigned last = m_pages.PageCount().value_or(1);
        // With a 7-page report, GoTo(0xFFFF) lands on page 7.
        m_page = std::max(1u, last);
    }
    m_view->Fit();
    UpdateState();
}

std::optional<unsigned> CPreviewDialog::PageCount() const { return m_pages.PageCount(); }

void CPreviewDialog::SetFacing(int facing)
{
    m_facing = std::clamp(facing, 1, 2);
    m_view->Fit();
    UpdateState();
}

void CPreviewDialog::Zoom(double factor)
{
    // The zoom stays between 0.1 and 4. The label and buttons do not depend on it, so UpdateState
    // is not called.
    m_zoom = std::clamp(m_zoom * factor, 0.1, 4.0);
    m_view->Fit();
}

void CPreviewDialog::Print()
{
    // The print reads the tables the preview's report stands on: that report goes first.
    m_pages.Rewind();
    // An empty print callback makes the button do nothing beyond the rewind.
    if (m_print) m_print();
}

void CPreviewDialog::UpdateState()
{
    const std::optional<unsigned> count = m_pages.PageCount();
    const std::string page = FormatInt(static_cast<long long>(m_page));
    m_pageLabel->setText(QString::fromStdString(
        count ? FormatInserts(m_program.String(ids::kPreviewPageOf), {page, FormatInt(static_cast<long long>(*count))})
              : FormatInserts(m_program.String(ids::kPreviewPage), {page})));
    // Showing page 3 with two facing makes page 4 the last one shown, so Next and Last turn off
    // once the count is known to be 4.
    const unsigned lastShown = m_page + static_cast<unsigned>(m_facing) - 1;
    m_first->setEnabled(m_page > 1);
    m_previous->setEnabled(m_page > 1);
    // While the count is unknown, Next and Last stay enabled, and GoTo clamps any move past the
    // end.
    m_next->setEnabled(!count || lastShown < *count);
    m_last->setEnabled(!count || lastShown < *count);
    m_one->setChecked(m_facing == 1);
    m_two->setChecked(m_facing == 2);
}
