// The test information dialog's tabbed sheet: one measurement page per measurement the test
// holds, in the page table's order, each tab marked passed or failed (the default page alone
// when it holds none). F1 asks the help for the active page's topic; on a page without one it
// is left to the dialog's own help.
#pragma once
#include <QTabWidget>
#include <string>
#include <vector>

#include "core/LanguageFileSource.h"
#include "reports/ReportContext.h"

class CKORVPage;
class IHelpContext;
class QShortcut;

class CTestInfoSheet : public QTabWidget {
    Q_OBJECT
public:
    // `help` may be null: F1 then always goes to the dialog's help.
    CTestInfoSheet(const ReportContext& context, const LanguageFileSource& texts, IHelpContext* help,
                   std::string testKey, QWidget* parent);

    CKORVPage* Page(int index) const;
    // The help of the active page, as F1 asks for it.
    void OnHelpInfo();

    std::vector<CKORVPage*> m_apPages;  // owned by the sheet as its tabs
    const std::string m_strTestKey;

private:
    void FollowActivePage();

    IHelpContext* m_pHelp;
    QShortcut* m_pHelpKey;
};
