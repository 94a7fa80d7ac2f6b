// The text report dialog offscreen: a fresh one opens at single line with the summary ticked,
// whatever the last one was left at, and the summary is offered for every type.
#include "reports/ui/TextReportDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

#include "support/QtApp.h"

namespace {

QRadioButton* Radio(const CTextReportDialog& dialog, std::uint32_t id)
{
    return dialog.findChild<QRadioButton*>(QString::number(id));
}

TEST(TextReportDialogTest, OpensAtSingleLineWithTheSummaryTickedEachTime)
{
    EnsureQtApp();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CTextReportDialog dialog(nullptr);
        dialog.show();
        auto* summary = dialog.findChild<QCheckBox*>(QString::number(CTextReportDialog::kSummary));
        ASSERT_NE(summary, nullptr);
        for (std::uint32_t id = CTextReportDialog::kSingleLine; id < CTextReportDialog::kSingleLine + 3; ++id)
            ASSERT_NE(Radio(dialog, id), nullptr) << id;
        EXPECT_TRUE(Radio(dialog, CTextReportDialog::kSingleLine)->isChecked());
        EXPECT_TRUE(summary->isChecked());
        EXPECT_EQ(dialog.Choice().kind, ReportKind::SingleLine);
        EXPECT_TRUE(dialog.Choice().summary);
        for (std::uint32_t id = CTextReportDialog::kSingleLine; id < CTextReportDialog::kSingleLine + 3; ++id)
            EXPECT_TRUE(Radio(dialog, id)->isEnabled()) << id;

        // Whatever type is chosen, the summary stays to be chosen; this dialog's choice is
        // not the next one's.
        const ReportKind kinds[] = {ReportKind::SingleLine, ReportKind::Brief, ReportKind::Detailed};
        for (int k : {2, 1, 0}) {
            Radio(dialog, CTextReportDialog::kSingleLine + static_cast<std::uint32_t>(k))->setChecked(true);
            EXPECT_TRUE(summary->isEnabled()) << k;
            EXPECT_EQ(dialog.Choice().kind, kinds[k]);
        }
        Radio(dialog, CTextReportDialog::kSingleLine + 1)->setChecked(true);
        summary->setChecked(false);
        EXPECT_EQ(dialog.Choice().kind, ReportKind::Brief);
        EXPECT_FALSE(dialog.Choice().summary);
        dialog.reject();
    }
}

}  // namespace
