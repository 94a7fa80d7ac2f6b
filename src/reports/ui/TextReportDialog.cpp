#include "reports/ui/TextReportDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>

#include "core/ui/DialogTexts.h"
#include "reports/TextReport.h"

namespace {

constexpr const char* kTypeEnglish[] = {"&Single line", "&Brief", "&Detailed"};

}  // namespace

CTextReportDialog::CTextReportDialog(const CLanguageFile* texts, QWidget* parent)
    : QDialog(parent), m_pTypes(new QButtonGroup(this))
{
    setObjectName("textReportDialog");
    setWindowTitle(DialogText(texts, kTemplate, 0, "Text Report"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(this);
    auto* boxLayout = new QVBoxLayout(box);
    for (int type = 0; type < static_cast<int>(std::size(kTypeEnglish)); ++type) {
        const std::uint32_t id = kSingleLine + static_cast<std::uint32_t>(type);
        auto* radio = new QRadioButton(DialogText(texts, kTemplate, id, kTypeEnglish[type]), box);
        radio->setObjectName(QString::number(id));
        m_pTypes->addButton(radio, type);
        boxLayout->addWidget(radio);
    }
    m_pTypes->button(kTextSingleLine)->setChecked(true);
    layout->addWidget(box);
    // The summary is offered for every type.
    m_pSummary =
        new QCheckBox(DialogText(texts, kTemplate, kSummary, "Write the &job summary after the job header"), this);
    m_pSummary->setObjectName(QString::number(kSummary));
    m_pSummary->setChecked(true);
    layout->addWidget(m_pSummary);
    layout->addWidget(MakeOkCancel(this, texts, kTemplate));
}

int CTextReportDialog::GetReportOptions(bool* summary) const
{
    if (summary) *summary = m_pSummary->isChecked();
    return m_pTypes->checkedId();
}
