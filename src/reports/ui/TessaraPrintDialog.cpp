/*
 * Extends Qt's print dialog with a report tab: radio groups for the report kind and the range, a
 * summary box and a Preview button. Button ids are resource ids, which the click handlers map back
 * to m_kind and m_scope; Choice gathers these with the printer's copies and output file once the
 * dialog closes. showEvent opens Qt's options section on this tab.
 */
#include "reports/ui/TessaraPrintDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ui/DialogTexts.h"
#include "reports/ui/AppPrinter.h"
#include "seams/CommandIds.h"

namespace {

// A radio button's resource id and its English text, passed to DialogText.
struct RadioChoice {
    ResourceId id;
    const char* english;
};
struct KindChoice {
    RadioChoice radio;
    ReportKind kind;
};
// Maps each report-kind button id to the ReportKind that OnReportKind stores.
constexpr KindChoice kPrintKinds[] = {{{res::kPrintSingleLine, "&Single line"}, ReportKind::SingleLine},
                                 {{res::kPrintBrief, "&Brief"}, ReportKind::Brief},
                                 {{res::kPrintDetailed, "&Detailed"}, ReportKind::Detailed}};
// Range buttons in order; only the Selection id makes OnPrintRange set the Selection scope.
constexpr RadioChoice kRanges[] = {
    {res::kPrintAllTests, "&All tests of the job"}, {res::kPrintPages, "&Pages"}, {res::kPrintSelection, "Selected &tests"}};

QString Text(const CLanguageFile* texts, ResourceId id, const char* english)
{
    return DialogText(texts, res::kDialogPrint, id, english);
}

QRadioButton* AddRadio(QButtonGroup* group, QLayout* layout, const CLanguageFile* texts, const RadioChoice& choice)
{
    // The resource id becomes both the object name and the group id, so idClicked hands the
    // handlers that id.
    auto* radio = new QRadioButton(Text(texts, choice.id, choice.english));
    radio->setObjectName(QString::number(choice.id));
    group->addButton(radio, static_cast<int>(choice.id));
    layout->addWidget(radio);
    return radio;
}

}  // namespace

CTessaraPrintDialog::CTessaraPrintDialog(QPrinter* printer, bool selection, const CLanguageFile* texts, QWidget* parent)
    : QPrintDialog(printer, parent), m_scope(selection ? PrintScope::Selection : PrintScope::Job)
{
    // Qt's own range choices are turned off since the tab supplies the range; printing to a file
    // stays on.
    setOption(QAbstractPrintDialog::PrintPageRange, false);
    setOption(QAbstractPrintDialog::PrintSelection, false);
    setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    setOption(QAbstractPrintDialog::PrintToFile, true);

    auto* tab = new QWidget;
    tab->setObjectName("reportTab");
    tab->setWindowTitle(Text(texts, res::kCaption, "Report"));
    auto* layout = new QVBoxLayout(tab);

    auto* typeBox = new QGroupBox;
    auto* typeLayout = new QVBoxLayout(typeBox);
    m_pTypes = new QButtonGroup(this);
    for (const KindChoice& c : kPrintKinds) AddRadio(m_pTypes, typeLayout, texts, c.radio);
    m_pTypes->button(res::kPrintSingleLine)->setChecked(true);
    m_pSummary = new QCheckBox(Text(texts, res::kPrintSummary, "Print the job &summary on the first page"));
    m_pSummary->setObjectName(QString::number(res::kPrintSummary));
    m_pSummary->setChecked(m_bSummary);
    typeLayout->addWidget(m_pSummary);
    layout->addWidget(typeBox);

    auto* rangeBox = new QGroupBox;
    auto* rangeLayout = new QVBoxLayout(rangeBox);
    m_pRanges = new QButtonGroup(this);
    for (const RadioChoice& c : kRanges) AddRadio(m_pRanges, rangeLayout, texts, c);
    m_pRanges->button(res::kPrintPages)->setEnabled(false);  // a report has no page numbers
    // Selected tests can be chosen only when the caller has a selection, and only then does the
    // scope start as Selection.
    m_pRanges->button(res::kPrintSelection)->setEnabled(selection);
    m_pRanges->button(m_scope == PrintScope::Selection ? res::kPrintSelection : res::kPrintAllTests)->setChecked(true);
    layout->addWidget(rangeBox);

    auto* preview = new QPushButton(Text(texts, res::kPrintPreview, "Pre&view"));
    preview->setObjectName(QString::number(res::kPrintPreview));
    // Not auto-default, so Enter in the dialog does not press Preview.
    preview->setAutoDefault(false);
    layout->addWidget(preview, 0, Qt::AlignLeft);
    layout->addStretch();

    connect(m_pTypes, &QButtonGroup::idClicked, this, &CTessaraPrintDialog::OnReportKind);
    connect(m_pRanges, &QButtonGroup::idClicked, this, &CTessaraPrintDialog::OnPrintRange);
    connect(m_pSummary, &QCheckBox::toggled, this, [this](bool on) { m_bSummary = on; });
    connect(preview, &QPushButton::clicked, this, &CTessaraPrintDialog::OnPreview);
    setOptionTabs({tab});
}

PrintChoice CTessaraPrintDialog::Choice() const
{
    PrintChoice choice;
    choice.kind = m_kind;
    choice.scope = m_scope;
    choice.summary = m_bSummary;
    // Without a printer, copies and file keep PrintChoice's defaults.
    if (const QPrinter* chosen = printer()) {
        choice.copies = chosen->copyCount();
        choice.file = chosen->outputFileName().toStdString();
    }
    return choice;
}

void CTessaraPrintDialog::ApplyPrinterSelection()
{
    if (QPrinter* chosen = printer()) CAppPrinter::UseMinimumMargins(*chosen);
}

void CTessaraPrintDialog::OnReportKind(int id)
{
    for (const KindChoice& c : kPrintKinds)
        if (static_cast<int>(c.radio.id) == id) m_kind = c.kind;
    m_pSummary->setEnabled(true);
}

void CTessaraPrintDialog::OnPrintRange(int id)
{
    // Any other id, including the disabled Pages, gives the whole job.
    m_scope = id == static_cast<int>(res::kPrintSelection) ? PrintScope::Selection : PrintScope::Job;
}

void CTessaraPrintDialog::OnPreview()
{
    // Closed as Print is, so that Qt takes the chosen printer into the application's; the
    // print road then previews instead of printing.
    m_bPreview = true;
    accept();
}

void CTessaraPrintDialog::showEvent(QShowEvent* event)
{
    // The base dialog finishes its own show before its widgets are searched below.
    QPrintDialog::showEvent(event);
    // Only the first show expands the options and picks the tab; the click is queued with a zero
    // timer, so it runs after this event returns.
    if (m_bExpanded) return;
    m_bExpanded = true;
    // Qt keeps option tabs behind its "Options >>" button: open that section at once, on our tab.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text().endsWith(QStringLiteral(">>"))) QTimer::singleShot(0, button, &QPushButton::click);
    // Makes the report tab current in whichever tab widget holds it.
    if (QWidget* tab = findChild<QWidget*>(QStringLiteral("reportTab")))
        for (QTabWidget* tabs : findChildren<QTabWidget*>())
            if (tabs->indexOf(tab) >= 0) tabs->setCurrentWidget(tab);
    // Qt's own print range stays offered although its option is off: the report's ranges are ours.
    if (QWidget* range = findChild<QWidget*>(QStringLiteral("gbPrintRange"))) range->hide();
}
