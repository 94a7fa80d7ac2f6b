/*
 * Builds the read-only test information dialog. A CTestInfoForm loads the test's header texts from
 * the document. HeaderColumn lays them out in two label columns, and the right column also gets an
 * NVP combo. The CTestInfoSheet with the measurement pages goes below the header, and a single OK
 * button closes the dialog. Each caption comes from DialogText by template and control id, with
 * the English text given alongside. Each widget's object name is its control id written as a
 * number.
 */
#include "reports/ui/TestInfoDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <span>

#include "core/DocReportSource.h"
#include "core/ui/DialogTexts.h"
#include "reports/TestInfoForm.h"
#include "reports/ui/TestInfoSheet.h"

namespace {

// One header row. `control` keys both the label's text and the value widget's object name. `text`
// is a pointer to member that picks which CTestInfoForm string the row shows.
struct HeaderField {
    std::uint32_t control;
    const char* english;
    std::string CTestInfoForm::*text;
};
// In two columns: the test's own texts on the left, the cable's on the right.
constexpr HeaderField kLeft[] = {
    {CTestInfoDialog::kCompany, "Company:", &CTestInfoForm::m_strCompany},
    {CTestInfoDialog::kTester, "Tester:", &CTestInfoForm::m_strTester},
    {CTestInfoDialog::kJob, "Job:", &CTestInfoForm::m_strJob},
    {CTestInfoDialog::kOperator, "Operator:", &CTestInfoForm::m_strOperator},
};
constexpr HeaderField kRight[] = {
    {CTestInfoDialog::kDate, "Date:", &CTestInfoForm::m_strDate},
    {CTestInfoDialog::kCableType, "Cable type:", &CTestInfoForm::m_strCableTypeText},
    {CTestInfoDialog::kFrequencyRange, "Frequency range:", &CTestInfoForm::m_strFrequencyRange},
};

// The sheet's room, in pixels, for pages that show a measurement table without scrolling.
constexpr QSize kSheetSize(640, 360);

// Rows appear in the order of `fields`. The value labels are parented to `parent`, so the dialog
// owns them, and their text can be selected with the mouse but not edited.
QFormLayout* HeaderColumn(std::span<const HeaderField> fields, const CTestInfoForm& form, const CLanguageFile* file,
                          QWidget* parent)
{
    auto* column = new QFormLayout;
    for (const HeaderField& field : fields) {
        auto* value = new QLabel(QString::fromStdString(form.*field.text), parent);
        // The object name is the decimal id, for example "1005" for the company value, so the
        // value can be found by its control id.
        value->setObjectName(QString::number(field.control));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addRow(DialogText(file, CTestInfoDialog::kTemplate, field.control, field.english), value);
    }
    return column;
}

}  // namespace

CTestInfoDialog::CTestInfoDialog(const ReportContext& context, const LanguageFileSource& texts, IHelpContext* help,
                                 std::string testKey, QWidget* parent)
    : QDialog(parent), m_strTestKey(std::move(testKey))
{
    setObjectName(QStringLiteral("testInfoDialog"));
    const CLanguageFile* file = texts ? texts() : nullptr;
    // The form reads the test through a report source over the document. Load must run before any
    // of its m_str members are read.
    const CDocReportSource source(*context.document);
    CTestInfoForm form(context.program, source, *context.cableTypes);
    form.Load(m_strTestKey);
    // A test with an empty stored title falls back to the template's caption (control 0).
    setWindowTitle(form.m_strTitle.empty() ? DialogText(file, kTemplate, 0, "Test Information")
                                           : QString::fromStdString(form.m_strTitle));

    auto* header = new QGridLayout;
    header->addLayout(HeaderColumn(kLeft, form, file, this), 0, 0);
    QFormLayout* right = HeaderColumn(kRight, form, file, this);
    auto* nvp = new QComboBox(this);
    nvp->setObjectName(QString::number(kNvpList));
    for (const std::string& entry : form.m_nvpList) nvp->addItem(QString::fromStdString(entry));
    // With no NVP entries the combo has index -1 and shows nothing; otherwise the first entry is
    // shown.
    nvp->setCurrentIndex(nvp->count() > 0 ? 0 : -1);
    right->addRow(DialogText(file, kTemplate, kNvpList, "NVP:"), nvp);
    header->addLayout(right, 0, 1);

    // The sheet builds its own pages from the same context and test key. The minimum size lets a
    // measurement table show without scrolling.
    m_pSheet = new CTestInfoSheet(context, texts, help, m_strTestKey, this);
    m_pSheet->setMinimumSize(kSheetSize);

    auto* buttons = new QDialogButtonBox(this);
    // OK is the only button, with id 1 for its text and name. Its AcceptRole routes it through
    // `accepted` to accept().
    QPushButton* ok = buttons->addButton(DialogText(file, kTemplate, 1, "OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    // Stretch 1 gives the sheet all extra height, so the header and the buttons keep their natural
    // size.
    layout->addWidget(m_pSheet, 1);
    layout->addWidget(buttons);
    // The sheet's F1 shortcut works only while the focus is inside the sheet, so the focus starts
    // there.
    m_pSheet->setFocus();
}
