// The text report dialog: which report the text export writes (single line, brief or
// detailed) and whether the job summary follows the job header. Each export shows a fresh one,
// so it always opens at single line with the summary ticked; nothing is remembered.
#pragma once
#include <QDialog>
#include <cstdint>

#include "seams/ReportKind.h"

class CLanguageFile;
class QButtonGroup;
class QCheckBox;

class CTextReportDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 1557;
    static constexpr std::uint32_t kSingleLine = 1045;  // the report kinds' radios, in their order
    static constexpr std::uint32_t kSummary = 1084;

    // The texts come from `texts` (English ones when null).
    explicit CTextReportDialog(const CLanguageFile* texts, QWidget* parent = nullptr);

    TextReportChoice Choice() const;

private:
    QButtonGroup* m_pTypes;
    QCheckBox* m_pSummary;
};
