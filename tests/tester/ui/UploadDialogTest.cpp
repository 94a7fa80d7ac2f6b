// The upload dialog and the test-list dialog, offscreen: what starts selected, when OK is
// allowed, what OK hands back, and how the pick list shows its columns.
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

// A small job table: the root KORV, whose parent key has no row, a wastebasket under it, and
// Building A above Floor 2.
class UploadDialogTest : public testing::Test {
protected:
    UploadDialogTest()
    {
        jobs.AddJob("0000001", "0000000", "KORV", "R");
        jobs.AddJob("0000002", "0000001", "Wastebasket", "T");
        jobs.AddJob("0000003", "0000001", "Building A");
        jobs.AddJob("0000004", "0000003", "Floor 2");
    }
    // The first item anywhere in the tree whose first column matches text exactly, or null when
    // none does.
    static QTreeWidgetItem* Find(QTreeWidget* tree, const char* text)
    {
        const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.front();
    }
    FakeJobWindowDocument jobs;
};

TEST_F(UploadDialogTest, PreselectsTheCurrentJobAndHandsBackTheChoice)
{
    // Key "0000004" preselects Floor 2, so OK starts enabled and mode 0 starts checked.
    CUploadDialog dialog(jobs, "0000004", nullptr);
    ASSERT_EQ(dialog.JobTree()->selectedItems().size(), 1);
    EXPECT_EQ(dialog.JobTree()->selectedItems().front()->text(0), "Floor 2");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_TRUE(dialog.ModeButton(0)->isChecked());

    // ChosenJob gives the key and name of the job selected at accept, and ChosenMode the index of
    // the checked button.
    dialog.JobTree()->setCurrentItem(Find(dialog.JobTree(), "Building A"));
    dialog.ModeButton(2)->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.ChosenJob().key, "0000003");
    EXPECT_EQ(dialog.ChosenJob().name, "Building A");
    EXPECT_EQ(dialog.ChosenMode(), 2);
}

TEST_F(UploadDialogTest, OkOnlyWhileAJobIsSelected)
{
    // An empty key and a key with no row both leave nothing selected, while the tree still has its
    // single top-level root.
    for (const char* key : {"", "0000099"}) {
        CUploadDialog dialog(jobs, key, nullptr);
        EXPECT_EQ(dialog.JobTree()->topLevelItemCount(), 1);
        EXPECT_FALSE(dialog.OkButton()->isEnabled()) << key;
        dialog.JobTree()->setCurrentItem(Find(dialog.JobTree(), "Floor 2"));
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        // Clearing the selection disables OK; accepting then gives an empty key.
        dialog.JobTree()->clearSelection();
        EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "a choice that leaves none disables OK again";
        dialog.accept();
        EXPECT_TRUE(dialog.ChosenJob().key.empty());
    }
}

// Loop A and Loop B name each other as parent, so neither is reached from the root and neither is
// shown.
TEST_F(UploadDialogTest, LoopingParentLinksEndTheTree)
{
    jobs.AddJob("0000005", "0000006", "Loop A");
    jobs.AddJob("0000006", "0000005", "Loop B");
    jobs.AddJob("0000007", "0000004", "Back to root");  // an ordinary job
    // A second row with the root's key names 0000007 as its parent; the tree must still be built
    // and 0000007 still be selectable.
    jobs.jobs.push_back({"0000001", "0000007", "KORV", "R"});  // a row claiming the root again
    CUploadDialog dialog(jobs, "0000007", nullptr);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(Find(dialog.JobTree(), "Loop A"), nullptr);
}

// The wastebasket and a job under it are hidden, and preselecting the wastebasket selects nothing,
// so OK stays off.
TEST_F(UploadDialogTest, WastebasketAndWhatLiesInItAreNotOffered)
{
    jobs.AddJob("0000005", "0000002", "Deleted job");
    CUploadDialog dialog(jobs, "0000002", nullptr);
    EXPECT_EQ(Find(dialog.JobTree(), "Wastebasket"), nullptr);
    EXPECT_EQ(Find(dialog.JobTree(), "Deleted job"), nullptr);
    EXPECT_NE(Find(dialog.JobTree(), "Floor 2"), nullptr);
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "the wastebasket cannot be preselected either";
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
    // Mode button 2 has no row, so its English text with the "&" mnemonic is kept.
    EXPECT_EQ(dialog.ModeButton(2)->text(), "&Failed tests only") << "missing texts fall back to English";
}

TEST(UploadListDialog, EachFieldInItsColumnUnderAHeading)
{
    CUploadListDialog dialog(nullptr);
    dialog.AddRow("SITE T1\tCAT5E\t14-Mar-2024\t10:15\tPass");
    dialog.AddRow("SITE T22222222\tCAT6A CHANNEL\t14-Mar-2024\t10:16\tFail*");
    dialog.AddRow("ONE COLUMN");
    // ColumnCount counts the tabs of the widest row: four tabs here.
    EXPECT_EQ(dialog.ColumnCount(), 4);
    dialog.show();
    CUploadList* list = dialog.List();
    // The list shows ColumnCount plus one columns: four tabs give five.
    ASSERT_EQ(list->columnCount(), 5);
    QStringList headings;
    for (int c = 0; c < list->columnCount(); ++c) headings << list->headerItem()->text(c);
    EXPECT_EQ(headings, (QStringList{"Test", "Cable", "Date", "Time", "Result"}));
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(1)->text(1), "CAT6A CHANNEL");
    EXPECT_EQ(list->topLevelItem(1)->text(4), "Fail*");
    // A row without tabs fills only the first column.
    EXPECT_EQ(list->topLevelItem(2)->text(0), "ONE COLUMN");
    // Each column is wide enough for its widest field: nothing is cut or run together.
    const QFontMetrics metrics(list->font());
    EXPECT_GE(list->columnWidth(0), metrics.horizontalAdvance("SITE T22222222"));
    EXPECT_GE(list->columnWidth(1), metrics.horizontalAdvance("CAT6A CHANNEL"));
}

TEST(UploadListDialog, RowsWithoutTabsMakeOneColumnAndExtraTabsStayInTheLast)
{
    CUploadListDialog dialog(nullptr);
    dialog.AddRow("A");
    dialog.AddRow("B");
    dialog.show();
    EXPECT_EQ(dialog.ColumnCount(), 0);
    EXPECT_EQ(dialog.List()->columnCount(), 1);

    // With a count of 1 the list has two columns; the row is split at the first tab only, so
    // "A\tB" stays whole in the last column.
    CUploadList list;
    list.SetColumnCount(1, {"Test", "Cable"});
    list.AddRows({"J T1\tA\tB"});
    EXPECT_EQ(list.topLevelItem(0)->text(1), "A\tB");
}

TEST(UploadListDialog, HeadingsComeFromTheLanguageFile)
{
    Result<CLanguageFile> file = CLanguageFile::Parse(std::string(CLanguageFile::kMagic) +
                                                      "\ndialog\t130\t1202\tKabel\ndialog\t130\t1206\tTestart\n");
    ASSERT_TRUE(file.ok());
    // The second column is headed by what the tester's listing puts there.
    for (const auto& [second, heading] : {std::pair{PickSecondColumn::Cable, "Kabel"},
                                          std::pair{PickSecondColumn::TestType, "Testart"}}) {
        CUploadListDialog dialog(&file.value(), nullptr, second);
        dialog.AddRow("J T1\tCAT5E");
        dialog.show();
        EXPECT_EQ(dialog.List()->headerItem()->text(1), heading);
        EXPECT_EQ(dialog.List()->headerItem()->text(0), "Test") << "missing texts fall back to English";
    }
}

TEST(UploadListDialog, ChosenFlagsFollowTheSelection)
{
    // One case: an action, whether the dialog is then accepted, and the flag expected for each of
    // the three rows.
    struct Row {
        const char* what;
        void (*act)(CUploadListDialog&);
        bool ok;
        std::vector<int> flags;
    };
    // Clearing after select all gives zeros even when accepted, and cancelling drops a full
    // selection.
    const Row rows[] = {
        {"select all", [](CUploadListDialog& d) { d.SelectAllButton()->click(); }, true, {1, 1, 1}},
        {"one row", [](CUploadListDialog& d) { d.List()->topLevelItem(1)->setSelected(true); }, true, {0, 1, 0}},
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
        // GetChosen gives 1 for each row selected at accept and 0 for the others; after a reject
        // every flag is 0.
        dialog.GetChosen(flags);
        EXPECT_EQ(flags, r.flags) << r.what;
    }
}

TEST(UploadPicker, AnswersThePickedRowsOrNothingOnCancel)
{
    CUploadPicker picker(LanguageFileSource(), nullptr);
    for (const char* row : {"J T1\tA", "J T2\tB", "J T3\tC"}) picker.AddRow(row);
    // The zero-delay timer fires once the modal Show loop is running, selects rows 0 and 2, then
    // clicks OK or rejects.
    auto answerWith = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<CUploadListDialog*>(QApplication::activeModalWidget());
            // A failed ASSERT here only leaves the lambda, not the test.
            ASSERT_NE(dialog, nullptr);
            dialog->List()->topLevelItem(0)->setSelected(true);
            dialog->List()->topLevelItem(2)->setSelected(true);
            ok ? dialog->OkButton()->click() : dialog->reject();
        });
    };
    answerWith(true);
    // Show answers the indices of the selected rows, or nullopt when the list is cancelled.
    EXPECT_EQ(picker.Show(), (std::vector<int>{0, 2}));
    answerWith(false);
    EXPECT_EQ(picker.Show(), std::nullopt);
}

}  // namespace
