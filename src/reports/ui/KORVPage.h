// A measurement page of the test sheet: a tab titled by its template's caption, with a pass or
// fail icon, whose whole area draws the page's one section of the test's detailed report.
// The eleven measurement pages differ only in their entry of the page table, so one class
// serves them all. A page's size, in pixels read as hundredths of an inch, is the logical area
// the report fills; the ELFEXT page instead draws at true size on a taller area, one and a
// half times that, which scrolls.
#pragma once
#include <QWidget>
#include <cstdint>
#include <string>

#include "reports/ReportContext.h"
#include "reports/TestSheetPages.h"

class CLanguageFile;
class CTestViewWidget;
class QScrollArea;

class CKORVPage : public QWidget {
    Q_OBJECT
public:
    // The page shows section `spec.sectionMask` of the test with KeyNo `testKey` ("" for the
    // default page, which draws nothing).
    CKORVPage(const TestPageSpec& spec, bool passed, const ReportContext& context, std::string testKey,
              QWidget* parent = nullptr);

    // The tab's title and icon from the language file (English when it lacks them).
    QString Caption(const CLanguageFile* texts) const;
    QIcon TabIcon(const CLanguageFile* texts) const;

    const TestPageSpec& Spec() const { return m_spec; }
    bool IsPassed() const { return m_bPassed; }

    const std::uint32_t m_nHelpContext;  // 0: the page has no help of its own
    CTestViewWidget* m_pView;             // owned by the page, inside its scroll area
    const std::string m_strTestKey;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The view and its logical area follow the page's size.
    void LayOut();

    QScrollArea* m_pArea;
    const TestPageSpec& m_spec;
    const bool m_bPassed;
};

// The default page: no measurement, no help, always the fail icon.
class CDefaultPage : public CKORVPage {
public:
    explicit CDefaultPage(const ReportContext& context, QWidget* parent = nullptr)
        : CKORVPage(SpecOf(TestPage::Default), false, context, {}, parent)
    {
    }
};
