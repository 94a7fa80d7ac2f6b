/*
 * Builds the help window: Contents, Back and Forward buttons above a text browser. Their texts
 * come from the language file, with English fallbacks. Back and Forward follow the browser's
 * history signals, and Contents reopens the stored contents path through Open.
 */
#include "app/ui/HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "core/ui/DialogTexts.h"
#include "seams/CommandIds.h"

namespace {
// Item numbers for the buttons' texts within the help dialog's entry, looked up through
// DialogText.
constexpr std::uint32_t kContentsButton = 1;
constexpr std::uint32_t kBackButton = 2;
constexpr std::uint32_t kForwardButton = 3;
}  // namespace

CHelpWindow::CHelpWindow(const CLanguageFile* texts, QString contents, QWidget* parent)
    : QWidget(parent, Qt::Window), m_contents(std::move(contents)), m_browser(new QTextBrowser(this))
{
    setObjectName("helpWindow");
    // The controller holds this window through a QPointer. Closing deletes it, and the pointer
    // then goes null, so the next page request builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(DialogText(texts, res::kDialogHelp, res::kCaption, "korv Help"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* home = new QPushButton(DialogText(texts, res::kDialogHelp, kContentsButton, "&Contents"), this);
    m_back = new QPushButton(DialogText(texts, res::kDialogHelp, kBackButton, "&Back"), this);
    m_forward = new QPushButton(DialogText(texts, res::kDialogHelp, kForwardButton, "&Forward"), this);
    home->setObjectName("contents");
    m_back->setObjectName("back");
    m_forward->setObjectName("forward");
    for (QPushButton* button : {home, m_back, m_forward}) buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_browser->setObjectName("helpBrowser");
    // The pages are ours; a link out of them (none is meant to be there) opens nothing.
    m_browser->setOpenExternalLinks(false);
    layout->addWidget(m_browser);
    // There is no history before the first page; afterwards the browser's signals decide whether
    // these buttons are enabled.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(home, &QPushButton::clicked, this, [this] { Open(m_contents); });
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    resize(640, 520);
}

// Each call adds to the browser's history, which is what Back and Forward move through.
void CHelpWindow::Open(const QString& path) { m_browser->setSource(QUrl::fromLocalFile(path)); }
