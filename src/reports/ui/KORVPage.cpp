#include "reports/ui/KORVPage.h"

#include <QIcon>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/LanguageFile.h"
#include "core/ui/DialogTexts.h"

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

}  // namespace

CKORVPage::CKORVPage(const TestPageSpec& spec, bool passed, const ReportContext& context, std::string testKey,
                     QWidget* parent)
    : QWidget(parent), m_nHelpContext(spec.HelpContext()), m_strTestKey(std::move(testKey)), m_spec(spec),
      m_bPassed(passed)
{
    (void)context;
    setObjectName(QStringLiteral("page%1").arg(spec.templateId));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QString CKORVPage::Caption(const CLanguageFile* texts) const
{
    const char* english = "";
    for (const EnglishCaption& e : kEnglish)
        if (e.page == m_spec.page) english = e.text;
    return DialogText(texts, m_spec.templateId, 0, english);
}

QIcon CKORVPage::TabIcon(const CLanguageFile* texts) const
{
    const std::vector<std::uint8_t>* png = texts ? texts->GetIcon(m_bPassed ? kIconPagePassed : kIconPageFailed) : nullptr;
    QPixmap pixmap;
    if (!png || !pixmap.loadFromData(png->data(), static_cast<uint>(png->size()))) return {};
    return QIcon(pixmap);
}
