// The upload dialog and the test-list dialog, offscreen: what starts selected, when OK is
// allowed, what OK hands back, and how the pick list lines its columns up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "core/LanguageFile.h"
#include "support/FakeJobWindowDocument.h"
#include "support/TestSupport.h"
#include "tester/ui/UploadDialog.h"
#include "tester/ui/UploadList.h"
#include "tester/ui/UploadListDialog.h"
#include "tester/ui/UploadPicker.h"

namespace {

class UploadDialogTest : public testing::Test {
protected:
    UploadDialogTest()
    {
        jobs.AddJob("0000001", "0000000", "KORV", "R");
        jobs.AddJob("0000002", "0000001", "Wastebasket", "T");
        jobs.AddJob("0000003", "0000001", "Building A");
        jobs.AddJob("0000004", "0000003", "Floor 2");
    }
    static QTreeWidgetItem* Find(QTreeWidget* tree, const char* text)
    {
        const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.front();
    }
    FakeJobWindowDocument jobs;
};

TEST_F(UploadDialogTest, PreselectsTheCurrentJobAndHandsBackTheChoice)
{
    CUploadDialog dialog(jobs, "0000004", nullptr);
    ASSERT_EQ(dialog.JobTree()->selectedItems().size(), 1);
    EXPECT_EQ(dialog.JobTree()->selectedItems().front()->text(0), "Floor 2");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_TRUE(dialog.ModeButton(0)->isChecked());

    dialog.JobTree()->setCurrentItem(Find(dialog.JobTree(), "Building A"));
    dialog.ModeButton(2)->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.ChosenJob().key, "0000003");
    EXPECT_EQ(dialog.ChosenJob().name, "Building A");
    EXPECT_EQ(dialog.ChosenMode(), 2);
}

TEST_F(UploadDialogTest, OkOnlyWhileAJobIsSelected)
{
    for (const char* key : {"", "0000099"}) {
        CUploadDialog dialog(jobs, key, nullptr);
        EXPECT_EQ(dialog.JobTree()->topLevelItemCount(), 1);
        EXPECT_FALSE(dialog.OkButton()->isEnabled()) << key;
        dialog.JobTree()->setCurrentItem(Find(dialog.JobTree(), "Floor 2"));
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        dialog.JobTree()->clearSelection();
        EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "a choice that leaves none disables OK again";
        dialog.accept();
        EXPECT_TRUE(dialog.ChosenJob().key.empty());
    }
}

TEST_F(UploadDialogTest, LoopingParentLinksEndTheTree)
{
    jobs.AddJob("0000005", "0000006", "Loop A");
    jobs.AddJob("0000006", "0000005", "Loop B");
    jobs.AddJob("0000007", "0000004", "Back to root");  // an ordinary job
    jobs.jobs.push_back({"0000001", "0000007", "KORV", "R"});  // a row claiming the root again
    CUploadDialog dialog(jobs, "0000007", nullptr);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(Find(dialog.JobTree(), "Loop A"), nullptr);
}

TEST_F(UploadDialogTest, TextsComeFromTheLanguageFile)
{
    // A language file that words the dialog its own way.
    Result<CLanguageFile> file = CLanguageFile::Parse(std::string(CLanguageFile::kMagic) +
                                                      "\ndialog\t112\t0\tVom Tester laden\n"
                                                      "dialog\t112\t1127\tNur bestandene Tests\n");
    ASSERT_TRUE(file.ok());
    CUploadDialog dialog(jobs, "", &file.value());
    EXPECT_EQ(dialog.windowTitle(), "Vom Tester laden");
    EXPECT_EQ(dialog.ModeButton(1)->text(), "Nur bestandene Tests");
    EXPECT_EQ(dialog.ModeButton(2)->text(), "&Failed tests only") << "missing texts fall back to English";
}

TEST(UploadListDialog, ColumnsStartWhereTheWidestTextBeforeThemEnds)
{
    CUploadListDialog dialog(nullptr);
    dialog.AddRow("SITE T1\tCAT5E\t03/14/2024\tPass");
    dialog.AddRow("SITE T22222222\tCAT6A CHANNEL\t03/14/2024\tFail");
    dialog.AddRow("ONE COLUMN");
    EXPECT_EQ(dialog.ColumnCount(), 3);
    dialog.show();
    const QFontMetrics m(dialog.List()->font());
    const std::vector<int>& pos = dialog.List()->ColumnPositions();
    ASSERT_EQ(pos.size(), 3u);
    const int first = m.horizontalAdvance("SITE T22222222");
    EXPECT_EQ(pos[0], first);
    EXPECT_EQ(pos[1], first + m.horizontalAdvance("CAT6A CHANNEL"));
    EXPECT_EQ(pos[2], pos[1] + m.horizontalAdvance("03/14/2024"));
    EXPECT_EQ(dialog.List()->count(), 3);
}

TEST(UploadListDialog, RowsWithoutTabsHaveNoColumns)
{
    CUploadListDialog dialog(nullptr);
    dialog.AddRow("A");
    dialog.AddRow("B");
    dialog.show();
    EXPECT_EQ(dialog.ColumnCount(), 0);
    EXPECT_TRUE(dialog.List()->ColumnPositions().empty());
}

TEST(UploadListDialog, ChosenFlagsFollowTheSelection)
{
    struct Row {
        const char* what;
        void (*act)(CUploadListDialog&);
        bool ok;
        std::vector<int> flags;
    };
    const Row rows[] = {
        {"select all", [](CUploadListDialog& d) { d.SelectAllButton()->click(); }, true, {1, 1, 1}},
        {"one row", [](CUploadListDialog& d) { d.List()->item(1)->setSelected(true); }, true, {0, 1, 0}},
        {"all, then clear", [](CUploadListDialog& d) { d.OnSelectAll(); d.ClearButton()->click(); }, true, {0, 0, 0}},
        {"cancel", [](CUploadListDialog& d) { d.OnSelectAll(); }, false, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        CUploadListDialog dialog(nullptr);
        for (const char* row : {"J T1\tA", "J T2\tB", "J T3\tC"}) dialog.AddRow(row);
        dialog.show();
        r.act(dialog);
        if (r.ok)
            dialog.accept();
        else
            dialog.reject();
        std::vector<int> flags;
        dialog.GetChosen(flags);
        EXPECT_EQ(flags, r.flags) << r.what;
    }
}

TEST(UploadPicker, AnswersThePickedRowsOrNothingOnCancel)
{
    CUploadPicker picker(LanguageFileSource(), nullptr);
    for (const char* row : {"J T1\tA", "J T2\tB", "J T3\tC"}) picker.AddRow(row);
    auto answerWith = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<CUploadListDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->List()->item(0)->setSelected(true);
            dialog->List()->item(2)->setSelected(true);
            ok ? dialog->OkButton()->click() : dialog->reject();
        });
    };
    answerWith(true);
    EXPECT_EQ(picker.Show(), (std::vector<int>{0, 2}));
    answerWith(false);
    EXPECT_EQ(picker.Show(), std::nullopt);
}

}  // namespace
