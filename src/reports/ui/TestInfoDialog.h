// The test information dialog: one stored test on the screen, its header (company, tester,
// job, operator, date, cable type, frequency range and NVP list) above the tabbed sheet of its
// measurement pages. It only shows: nothing is written.
#pragma once
#include <QDialog>
#include <string>

#include "core/LanguageFileSource.h"
#include "reports/ReportContext.h"

class CTestInfoSheet;
class IHelpContext;

class CTestInfoDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 119;
    // Controls of the header by their ids; each label is keyed by its field's id.
    static constexpr std::uint32_t kCompany = 1005;
    static constexpr std::uint32_t kTester = 1078;
    static constexpr std::uint32_t kJob = 1076;
    static constexpr std::uint32_t kOperator = 1077;
    static constexpr std::uint32_t kDate = 1081;
    static constexpr std::uint32_t kFrequencyRange = 1083;
    static constexpr std::uint32_t kCableType = 1080;
    static constexpr std::uint32_t kNvpList = 1082;

    // `context` names the document, the catalogue and the report's font and unit for the pages.
    CTestInfoDialog(const ReportContext& context, const LanguageFileSource& texts, IHelpContext* help,
                    std::string testKey, QWidget* parent);

    CTestInfoSheet* Sheet() const { return m_pSheet; }

private:
    CTestInfoSheet* m_pSheet = nullptr;
    const std::string m_strTestKey;
};
