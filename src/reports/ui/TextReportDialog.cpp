/*
 * Builds the text report dialog: a group box with one radio per kTextKinds entry, a summary check
 * box, and OK and Cancel from MakeOkCancel. Choice reads them back as a TextReportChoice. The
 * radios' button group ids are their table indices, which lets Choice map the checked id straight
 * back to a ReportKind.
 */
#include "reports/ui/TextReportDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>

#include "core/ui/DialogTexts.h"

namespace {

struct KindRadio {
    ReportKind kind;
    const char* english;
};
constexpr KindRadio kTextKinds[] = {
    {ReportKind::SingleLine, "&Single line"}, {ReportKind::Brief, "&Brief"}, {ReportKind::Detailed, "&Detailed"}};

}  // namespace

CTextReportDialog::CTextReportDialog(const CLanguageFile* texts, QWidget* parent)
    : QDialog(parent), m_pTypes(new QButtonGroup(this))
{
    setObjectName("textReportDialog");
    setWindowTitle(DialogText(texts, kTemplate, 0, "Text Report"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(box);
    for (std::size_t k = 0; k < std::size(kTextKinds); ++k) {
        // The radios' control ids run on from kSingleLine in table order: 1045 single line, 1046
        // brief, 1047 detailed. Each id keys the radio's text and object name.
        const std::uint32_t id = kSingleLine + static_cast<std::uint32_t>(k);
        auto* radio = new QRadioButton(DialogText(texts, kTemplate, id, kTextKinds[k].english), box);
        radio->setObjectName(QString::number(id));
        m_pTypes->addButton(radio, static_cast<int>(k));
        boxLayout->addWidget(radio);
    }
    // The first radio is checked, so every dialog opens at single line.
    m_pTypes->button(0)->setChecked(true);
    layout->addWidget(box);
    // The summary is offered for every type.
    m_pSummary =
        new QCheckBox(DialogText(texts, kTemplate, kSummary, "Write the &job summary after the job header"), this);
    m_pSummary->setObjectName(QString::number(kSummary));
    m_pSummary->setChecked(true);
    layout->addWidget(m_pSummary);
    layout->addWidget(MakeOkCancel(this, texts, kTemplate));
}

TextReportChoice CTextReportDialog::Choice() const
{
    const int checked = m_pTypes->checkedId();
    // checkedId is -1 when no button is checked. That case, or any id outside the table, falls
    // back to single line.
    const bool known = checked >= 0 && checked < static_cast<int>(std::size(kTextKinds));
    return {known ? kTextKinds[checked].kind : ReportKind::SingleLine, m_pSummary->isChecked()};
}
