/*
 * Builds the test's tabs. It reads the whole test from the document and lets ChooseSheetPages pick
 * the pages. Each pick becomes either a default page or a CKORVPage carrying its pass flag. An F1
 * shortcut asks the help for the current page's topic. FollowActivePage enables or disables that
 * shortcut on every tab change, so on a page without a topic the key passes on.
 */
#include "reports/ui/TestInfoSheet.h"

#include <QShortcut>

#include "core/DocReportSource.h"
#include "reports/TestSheetPages.h"
#include "reports/ui/KORVPage.h"
#include "seams/IHelpContext.h"

CTestInfoSheet::CTestInfoSheet(const ReportContext& context, const LanguageFileSource& texts, IHelpContext* help,
                               std::string testKey, QWidget* parent)
    : QTabWidget(parent), m_strTestKey(std::move(testKey)), m_pHelp(help)
{
    setObjectName(QStringLiteral("testInfoSheet"));
    const CLanguageFile* file = texts ? texts() : nullptr;
    WholeTest test;
    // Without a document the test stays default-constructed, and the pages are chosen for that
    // empty test.
    if (context.document) CDocReportSource(*context.document).ReadTest(m_strTestKey, test);
    for (const SheetPage& chosen : ChooseSheetPages(test)) {
        const TestPageSpec& spec = SpecOf(chosen.page);
        // CDefaultPage is cast to its base CKORVPage so that both kinds fit in m_apPages and
        // answer TabIcon and Caption.
        auto* page = chosen.page == TestPage::Default
                         ? static_cast<CKORVPage*>(new CDefaultPage(context, this))
                         : new CKORVPage(spec, chosen.passed, context, m_strTestKey, this);
        m_apPages.push_back(page);
        addTab(page, page->TabIcon(file), page->Caption(file));
    }
    // A shortcut is tried before the application's own F1 watch sees the key.
    m_pHelpKey = new QShortcut(QKeySequence(Qt::Key_F1), this, this, &CTestInfoSheet::OnHelpInfo,
                               Qt::WidgetWithChildrenShortcut);
    connect(this, &QTabWidget::currentChanged, this, &CTestInfoSheet::FollowActivePage);
    // The tabs were added before the connection was made, so this call sets the shortcut's first
    // state.
    FollowActivePage();
}

CKORVPage* CTestInfoSheet::Page(int index) const
{
    // An index out of range gives null. This includes -1, which currentIndex returns when there
    // are no tabs.
    return index >= 0 && static_cast<std::size_t>(index) < m_apPages.size() ? m_apPages[static_cast<std::size_t>(index)]
                                                                           : nullptr;
}

void CTestInfoSheet::OnHelpInfo()
{
    const CKORVPage* page = Page(currentIndex());
    if (page && page->m_nHelpContext != 0 && m_pHelp) m_pHelp->ShowHelpContext(page->m_nHelpContext);
}

void CTestInfoSheet::FollowActivePage()
{
    // A page without a topic of its own leaves F1 to the dialog's help.
    const CKORVPage* page = Page(currentIndex());
    // A disabled shortcut lets F1 go on to the dialog's own help handling.
    m_pHelpKey->setEnabled(m_pHelp && page && page->m_nHelpContext != 0);
}
