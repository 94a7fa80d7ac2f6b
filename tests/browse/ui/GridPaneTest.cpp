// The test grid as a user works it, over a real database folder: Del deletes the test of the
// grid when the grid is active and the job when the tree is; whole rows are selected; Shift
// does nothing; the picture column keeps its width; the grid's popup takes the job popup's
// place. The operator and list dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QApplication>
#include <QMenuBar>
#include <QTest>

#include <memory>

#include "browse/DocumentJobWindow.h"
#include "browse/OperatorChange.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/GridTableModel.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/OperatorDialog.h"
#include "browse/ui/TreePane.h"
#include "core/LanguageFile.h"
#include "core/OperatorList.h"
#include "core/ui/ListDialog.h"
#include "platform/IniProfile.h"
#include "support/DocumentFolder.h"
#include "support/JobTreeView.h"

namespace {

class GridOnFolder : public DocumentTest {
protected:
    void SetUp() override
    {
        job = MakeJob("Job A", rootKey);
        for (const char* from : {"A", "B", "C", "D"}) keys.push_back(StoreUpload(MakeTest(job, from, "T")));
        auto popup = [](const char* title, CommandId command) {
            Menu m;
            MenuItem p{MenuItem::Kind::Popup, 0, "&Job", {}};
            p.items.push_back({MenuItem::Kind::Command, command, title, {}});
            m.items.push_back(p);
            return m;
        };
        menus[91] = popup("Add", cmd::kAddJob);
        menus[90] = popup("Labels", cmd::kEditTestLabels);
        window.SetMenuSource([this](ResourceId id) -> const Menu* {
            auto it = menus.find(id);
            return it == menus.end() ? nullptr : &it->second;
        });
        strings.texts[ids::kJobMenuTitle] = "&Job";
        main = std::make_unique<QMainWindow>();
        for (const char* title : {"&File", "&Job", "&Edit", "T&est", "&Help"}) main->menuBar()->addMenu(title);
        frame = new CMasterFrame(window, nullptr);
        frame->AddCommands(commands);
        main->setCentralWidget(frame);
        main->resize(900, 400);
        main->show();
        frame->TreePane().ExpandRoot();
        ClickJob(JobTreeView(frame), job);
    }
    void TearDown() override { main.reset(); }
    CGridPane& Grid() { return frame->GridPane(); }
    QPoint CellCentre(int row, int column) { return Grid().visualRect(Grid().model()->index(row, column)).center(); }
    std::string PopupFirstItem()
    {
        for (QAction* a : main->menuBar()->actions())
            if (a->menu() && a->menu()->objectName() == "jobPopup") return a->menu()->actions().front()->text().toStdString();
        return {};
    }

    std::map<ResourceId, Menu> menus;
    CCommandTable commands;
    std::unique_ptr<QMainWindow> main;
    CMasterFrame* frame = nullptr;
    std::string job;
    std::vector<std::string> keys;
};

TEST_F(GridOnFolder, DelDeletesTheGridsTestWhenTheGridIsActiveAndTheJobWhenTheTreeIs)
{
    ASSERT_EQ(Grid().model()->rowCount(), 4);
    frame->SetActivePane(CMasterFrame::Pane::Grid);
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, CellCentre(1, grid_col::kFrom));
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(commands.Run(cmd::kDelete));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "<394>");
    std::vector<std::string> parents;
    for (const std::string& key : keys) {
        CTestRecord t{};
        ASSERT_TRUE(doc.GetTestsTable().ReadRecord(t, key));
        parents.push_back(t[rec::TestParent]);
    }
    EXPECT_EQ(parents, (std::vector<std::string>{job, wasteKey, job, job}));
    CMasterRecord row{};
    ASSERT_TRUE(doc.GetMasterTable().ReadNode(row, job));
    EXPECT_EQ(row[rec::MasParent], rootKey) << "the job stays";
    EXPECT_EQ(Grid().model()->rowCount(), 3);

    frame->SetActivePane(CMasterFrame::Pane::Tree);
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(commands.Run(cmd::kDelete));
    ASSERT_TRUE(doc.GetMasterTable().ReadNode(row, job));
    EXPECT_EQ(row[rec::MasParent], wasteKey) << "now the job goes";
}

TEST_F(GridOnFolder, SelectAllAndDeleteFollowTheActivePane)
{
    frame->SetActivePane(CMasterFrame::Pane::Grid);
    EXPECT_TRUE(commands.StateOf(cmd::ID_EDIT_SELECT_ALL).enabled);
    commands.Run(cmd::ID_EDIT_SELECT_ALL);
    EXPECT_EQ(frame->GridState().GetMarkedRows().size(), 4u);
    EXPECT_FALSE(commands.StateOf(cmd::ID_EDIT_SELECT_ALL).enabled) << "every row is selected";
    EXPECT_EQ(frame->TreeState().GetSelectedCount(), 1) << "the tree's selection is its own";
    EXPECT_TRUE(commands.StateOf(cmd::kChangeOperator).enabled);
    EXPECT_FALSE(commands.StateOf(cmd::ID_EDIT_CUT).enabled) << "the clipboard comes later";
    frame->SetActivePane(CMasterFrame::Pane::Tree);
    EXPECT_TRUE(commands.StateOf(cmd::ID_EDIT_SELECT_ALL).enabled);
}

TEST_F(GridOnFolder, ShiftDoesNothingCtrlClickAddsARowAndThePictureColumnStaysPut)
{
    QWidget* vp = Grid().viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, CellCentre(3, grid_col::kFrom));
    QTest::keyClick(&Grid(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(frame->GridState().GetMarkedRows(), (std::vector<int>{3}));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, CellCentre(0, grid_col::kFrom));
    EXPECT_EQ(frame->GridState().GetMarkedRows(), (std::vector<int>{0, 3}));

    // A click on the picture column makes the row's From cell current.
    QTest::mouseClick(vp, Qt::LeftButton, {}, CellCentre(2, grid_col::kPicture));
    EXPECT_EQ(Grid().currentIndex().column(), grid_col::kFrom);
    EXPECT_EQ(Grid().horizontalHeader()->sectionResizeMode(grid_col::kPicture), QHeaderView::Fixed);
    EXPECT_EQ(Grid().horizontalHeader()->minimumSectionSize(), 2);
}

TEST_F(GridOnFolder, TheActivePanesPopupStandsInTheMenuBar)
{
    EXPECT_EQ(PopupFirstItem(), "Add");
    frame->SetActivePane(CMasterFrame::Pane::Grid);
    EXPECT_EQ(PopupFirstItem(), "Labels");
    frame->SetActivePane(CMasterFrame::Pane::Tree);
    EXPECT_EQ(PopupFirstItem(), "Add");
}

TEST(OperatorDialog, PresetSelectsKnownNamesAndOkKeepsTheList)
{
    CIniProfile profile = CIniProfile::Parse("[Operators]\nO0=Joan\nO1=Jo\nO2=Mark\n");
    COperatorList list(profile);
    struct Case {
        const char* preset;
        const char* shown;
    };
    for (const Case& c : {Case{"jo", "Jo"}, Case{"Ma", "Mark"}, Case{"", "Joan"}, Case{"Zed", "Zed"}}) {
        COperatorDialog dialog(list, c.preset, CodePage::Cp1252, nullptr);
        EXPECT_EQ(dialog.NameBox()->currentText().toStdString(), c.shown) << c.preset;
    }
    {
        COperatorDialog dialog(list, "Sam", CodePage::Cp1252, nullptr);
        dialog.accept();
        EXPECT_EQ(dialog.m_strOperator, "Sam");
        EXPECT_FALSE(dialog.m_bRemoved);
    }
    {
        COperatorDialog dialog(list, "", CodePage::Cp1252, nullptr);
        dialog.NameBox()->setEditText("");
        dialog.accept();
    }
    {
        COperatorDialog dialog(list, "jo", CodePage::Cp1252, nullptr);
        dialog.RemoveBox()->setChecked(true);
        dialog.accept();
        EXPECT_TRUE(dialog.m_bRemoved);
    }
    {
        COperatorDialog dialog(list, "Mark", CodePage::Cp1252, nullptr);
        dialog.NameBox()->setEditText("Other");
        dialog.reject();
    }
    EXPECT_EQ(KnownOperators(list), (std::vector<std::string>{"Joan", "Mark", "Sam"}));
}

TEST(ListDialog, LinesAnswerTheirIndexAndShowInOrder)
{
    CListDialog dialog(nullptr);
    EXPECT_EQ(dialog.AddLine("251\tfirst"), 0);
    EXPECT_EQ(dialog.AddLine("second"), 1);
    EXPECT_EQ(dialog.AddLine("third"), 2);
    dialog.SetTitle("Error");
    EXPECT_EQ(dialog.windowTitle(), "Error");
    ASSERT_EQ(dialog.Lines()->count(), 3);
    EXPECT_EQ(dialog.Lines()->item(2)->text(), "third");
}

}  // namespace
