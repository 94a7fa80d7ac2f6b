// The test grid as a user works it, over a real database folder: Del deletes the test of the
// grid when the grid is active and the job when the tree is; whole rows are selected; Shift
// does nothing; the picture column keeps its width; the grid's popup takes the job popup's
// place. The operator and list dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QApplication>
#include <QMenuBar>
#include <QStyle>
#include <QTest>

#include <functional>
#include <memory>

#include "browse/DocumentJobWindow.h"
#include "browse/OperatorChange.h"
#include "browse/TestClipboard.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/GridTableModel.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/OperatorDialog.h"
#include "browse/ui/TreePane.h"
#include "core/LanguageFile.h"
#include "core/OperatorList.h"
#include "core/TestCodeNames.h"
#include "core/ui/ListDialog.h"
#include "platform/IniProfile.h"
#include "support/DocumentFolder.h"
#include "support/JobTreeView.h"

namespace {

// Fixture: one job under the root holding four tests from "A" to "D", and the master frame in a
// real main window with a menu bar. The job is then clicked, so each test starts with the tree
// active and the grid showing those four tests.
class GridOnFolder : public DocumentTest {
protected:
    void SetUp() override
    {
        job = MakeJob("Job A", rootKey);
        // Each test is stored in order and its key kept in `keys`, so later checks can read every
        // record back by position; keys[1] is test "B".
        for (const char* from : {"A", "B", "C", "D"}) keys.push_back(StoreUpload(MakeTest(job, from, "T")));
        // Builds a menu holding one "&Job" popup with a single command item, so the popup's first
        // item text tells which menu the bar shows.
        auto popup = [](const char* title, CommandId command) {
            Menu m;
            MenuItem p{MenuItem::Kind::Popup, 0, "&Job", {}};
            p.items.push_back({MenuItem::Kind::Command, command, title, {}});
            m.items.push_back(p);
            return m;
        };
        // The two menus differ only in their item, "Add" for kAddJob and "Labels" for
        // kEditTestLabels; TheActivePanesPopupStandsInTheMenuBar tells the panes apart by them.
        menus[91] = popup("Add", cmd::kAddJob);
        menus[90] = popup("Labels", cmd::kEditTestLabels);
        // The window looks menus up through this source: an id missing from `menus` gives nullptr,
        // and a found one gives a pointer into the map, which lives as long as the fixture.
        window.SetMenuSource([this](ResourceId id) -> const Menu* {
            auto it = menus.find(id);
            return it == menus.end() ? nullptr : &it->second;
        });
        // The job menu title reads the same "&Job" as the popup and as the menu bar entry added
        // below.
        strings.texts[ids::kJobMenuTitle] = "&Job";
        main = std::make_unique<QMainWindow>();
        for (const char* title : {"&File", "&Job", "&Edit", "T&est", "&Help"}) main->menuBar()->addMenu(title);
        // The frame is a raw pointer, but setCentralWidget gives it to `main`, so it is deleted
        // with the main window in TearDown.
        frame = new CMasterFrame(theGlobals, window, nullptr);
        // The panes' commands go into `commands` here; a test can register more after this, as the
        // print test does.
        frame->AddCommands(commands);
        main->setCentralWidget(frame);
        main->resize(900, 400);
        main->show();
        // The root is expanded first, so its child job is shown in the tree before it is clicked.
        frame->TreePane().ExpandRoot();
        ClickJob(JobTreeView(frame), job);
    }
    // Destroys the main window, and with it the frame it owns.
    void TearDown() override { main.reset(); }
    CGridPane& Grid() { return frame->GridPane(); }
    // visualRect is in viewport coordinates, the same ones QTest mouse events sent to the viewport
    // use, so the centre lands inside the cell.
    QPoint CellCentre(int row, int column) { return Grid().visualRect(Grid().model()->index(row, column)).center(); }
    // Text of the first action of the bar's menu named "jobPopup", or an empty string when the bar
    // holds no such menu.
    std::string PopupFirstItem()
    {
        for (QAction* a : main->menuBar()->actions())
            if (a->menu() && a->menu()->objectName() == "jobPopup") return a->menu()->actions().front()->text().toStdString();
        return {};
    }

    // Menus by resource id, read through the window's menu source while the frame lives.
    std::map<ResourceId, Menu> menus;
    // The table the frame fills: StateOf answers whether a command is enabled, and Run executes it
    // and reports whether it ran.
    CCommandTable commands;
    std::unique_ptr<QMainWindow> main;
    CMasterFrame* frame = nullptr;
    std::string job;
    std::vector<std::string> keys;
};

TEST_F(GridOnFolder, DelDeletesTheGridsTestWhenTheGridIsActiveAndTheJobWhenTheTreeIs)
{
    ASSERT_EQ(Grid().model()->rowCount(), 4);
    // With the grid active, the click on row 1 makes test "B" the one Delete acts on.
    frame->SetActivePane(CMasterFrame::Pane::Grid);
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, CellCentre(1, grid_col::kFrom));
    // The confirmation box is answered Yes from this queue.
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(commands.Run(cmd::kDelete));
    // Only one message box is shown, the confirmation.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "<394>");
    // Deleting moves a test under the wastebasket rather than erasing it: every record still
    // reads, and only keys[1] now has wasteKey as its parent.
    std::vector<std::string> parents;
    for (const std::string& key : keys) {
        CTestRecord t{};
        ASSERT_TRUE(doc.Tables().Get<UTests>().ReadRecord(t, key));
        parents.push_back(t[rec::TestParent]);
    }
    EXPECT_EQ(parents, (std::vector<std::string>{job, wasteKey, job, job}));
    CMasterRecord row{};
    ASSERT_TRUE(doc.Tables().Get<UMaster>().ReadNode(row, job));
    EXPECT_EQ(row[rec::MasParent], rootKey) << "the job stays";
    // The grid drops the moved test, going from four rows to three.
    EXPECT_EQ(Grid().model()->rowCount(), 3);

    // The same command, with the tree active, now moves the selected job itself to the
    // wastebasket.
    frame->SetActivePane(CMasterFrame::Pane::Tree);
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(commands.Run(cmd::kDelete));
    ASSERT_TRUE(doc.Tables().Get<UMaster>().ReadNode(row, job));
    EXPECT_EQ(row[rec::MasParent], wasteKey) << "now the job goes";
}

TEST_F(GridOnFolder, SelectAllAndDeleteFollowTheActivePane)
{
    frame->SetActivePane(CMasterFrame::Pane::Grid);
    // Select All is enabled while some rows are still unmarked.
    EXPECT_TRUE(commands.StateOf(cmd::ID_EDIT_SELECT_ALL).enabled);
    commands.Run(cmd::ID_EDIT_SELECT_ALL);
    EXPECT_EQ(frame->GridState().GetMarkedRows().size(), 4u);
    EXPECT_FALSE(commands.StateOf(cmd::ID_EDIT_SELECT_ALL).enabled) << "every row is selected";
    // Marking every grid row leaves the tree's one selected job, clicked in SetUp, untouched.
    EXPECT_EQ(frame->TreeState().GetSelectedCount(), 1) << "the tree's selection is its own";
    // With several rows marked, Change Operator and Cut stay enabled.
    EXPECT_TRUE(commands.StateOf(cmd::kChangeOperator).enabled);
    EXPECT_TRUE(commands.StateOf(cmd::ID_EDIT_CUT).enabled);
    frame->SetActivePane(CMasterFrame::Pane::Tree);
    // With the tree active, Select All answers from the tree again, whatever the grid holds.
    EXPECT_TRUE(commands.StateOf(cmd::ID_EDIT_SELECT_ALL).enabled);
}

// Print and preview go on to the document's road, registered after the panes, whichever pane
// is active.
TEST_F(GridOnFolder, PrintAndPreviewReachTheDocumentsRoadFromEitherPane)
{
    // Both commands are registered after the frame's own commands. Each handler records its id,
    // and the registrations are held in `road` until the test ends.
    std::vector<CommandId> reached;
    std::vector<CCommandTable::Registration> road;
    for (CommandId id : {cmd::ID_FILE_PRINT, cmd::ID_FILE_PRINT_PREVIEW})
        road.push_back(commands.Add(id, [] { return CommandState{true, std::nullopt}; },
                                    [&reached, id] { reached.push_back(id); }));
    for (CMasterFrame::Pane pane : {CMasterFrame::Pane::Grid, CMasterFrame::Pane::Tree}) {
        frame->SetActivePane(pane);
        for (CommandId id : {cmd::ID_FILE_PRINT, cmd::ID_FILE_PRINT_PREVIEW}) {
            EXPECT_TRUE(commands.StateOf(id).enabled) << id;
            EXPECT_TRUE(commands.Run(id)) << id;
        }
    }
    // Each pane reaches both handlers, in order, so each id appears twice.
    EXPECT_EQ(reached, (std::vector<CommandId>{cmd::ID_FILE_PRINT, cmd::ID_FILE_PRINT_PREVIEW, cmd::ID_FILE_PRINT,
                                               cmd::ID_FILE_PRINT_PREVIEW}));
}

TEST_F(GridOnFolder, ClipboardCommandsFollowTheGridRowsAndWhatTheClipboardHolds)
{
    // A clipboard on the globals, set on the window, so Copy fills it and Paste reads it.
    CTestClipboard clipboard{theGlobals};
    window.SetClipboard(&clipboard);
    // Paste's enabled state with the grid active, then with the tree active. The tree is left
    // active afterwards, which is why callers make the grid active again.
    auto pasteInBothPanes = [&] {
        std::vector<bool> enabled;
        for (CMasterFrame::Pane pane : {CMasterFrame::Pane::Grid, CMasterFrame::Pane::Tree}) {
            frame->SetActivePane(pane);
            enabled.push_back(commands.StateOf(cmd::ID_EDIT_PASTE).enabled);
        }
        return enabled;
    };
    // An empty clipboard disables Paste in both panes.
    EXPECT_EQ(pasteInBothPanes(), (std::vector<bool>{false, false}));
    frame->SetActivePane(CMasterFrame::Pane::Grid);
    EXPECT_TRUE(commands.StateOf(cmd::ID_EDIT_COPY).enabled);
    ASSERT_TRUE(commands.Run(cmd::ID_EDIT_COPY));  // the current row alone
    // One test was copied: the current row, with no row marked.
    EXPECT_EQ(clipboard.Tests().size(), 1u);
    EXPECT_EQ(pasteInBothPanes(), (std::vector<bool>{true, true}));

    // Neither a selected row nor a current one: the copy empties the clipboard.
    frame->SetActivePane(CMasterFrame::Pane::Grid);
    // A current row of -1 means none, and no row is marked either, so this copy leaves the
    // clipboard with nothing to paste.
    frame->GridState().SetCurrentRow(-1);
    ASSERT_TRUE(commands.Run(cmd::ID_EDIT_COPY));
    EXPECT_EQ(pasteInBothPanes(), (std::vector<bool>{false, false}));

    // An empty grid offers neither cut nor copy.
    ClickJob(JobTreeView(frame), wasteKey);
    // The wastebasket holds no tests, so the grid is empty.
    ASSERT_EQ(Grid().model()->rowCount(), 0);
    frame->SetActivePane(CMasterFrame::Pane::Grid);
    EXPECT_FALSE(commands.StateOf(cmd::ID_EDIT_CUT).enabled);
    EXPECT_FALSE(commands.StateOf(cmd::ID_EDIT_COPY).enabled);
}

TEST_F(GridOnFolder, ShiftDoesNothingCtrlClickAddsARowAndThePictureColumnStaysPut)
{
    QWidget* vp = Grid().viewport();
    // A plain click on row 3 makes it current and marked.
    QTest::mouseClick(vp, Qt::LeftButton, {}, CellCentre(3, grid_col::kFrom));
    // Shift+Down neither moves the mark nor extends it, so only row 3 stays marked.
    QTest::keyClick(&Grid(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(frame->GridState().GetMarkedRows(), (std::vector<int>{3}));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, CellCentre(0, grid_col::kFrom));
    // A Ctrl-click adds row 0 to the mark; the list gives row 0 before row 3.
    EXPECT_EQ(frame->GridState().GetMarkedRows(), (std::vector<int>{0, 3}));

    // A click on the picture column makes the row's From cell current.
    QTest::mouseClick(vp, Qt::LeftButton, {}, CellCentre(2, grid_col::kPicture));
    EXPECT_EQ(Grid().currentIndex().column(), grid_col::kFrom);
    // The picture column is Fixed, so a user cannot drag its width; the header lets sections
    // shrink to 2 pixels.
    EXPECT_EQ(Grid().horizontalHeader()->sectionResizeMode(grid_col::kPicture), QHeaderView::Fixed);
    EXPECT_EQ(Grid().horizontalHeader()->minimumSectionSize(), 2);
}

// A column sized for Latin words cut the Japanese test types ("オートテスト" as "オート…"):
// after a switch to each language, every test-type name the grid may show and every header
// stand whole in the grid's font.
TEST_F(GridOnFolder, EachLanguagesTypeNamesAndHeadersShowWhole)
{
    QHeaderView* header = Grid().horizontalHeader();
    // The room the item delegate leaves a cell's text.
    const int margins = 2 * (Grid().style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &Grid()) + 1);
    for (const char* name : {"drvnenu", "drvnfra", "drvndeu", "drvnita", "drvnesp", "drvnjap"}) {
        SCOPED_TRACE(name);
        // Language files are read from the build folder; a read failure stops this language and
        // prints the status message.
        Result<CLanguageFile> file = CLanguageFile::Read(BinaryDir() + "/share/korv/" + name + ".lng");
        ASSERT_TRUE(file.ok()) << file.status().message();
        // Every string of the file replaces the fake source's text, and OnLanguageChanged lets the
        // views lay out again in that language.
        for (const auto& [id, text] : file.value().Strings()) strings.texts[id] = text;
        doc.Views().OnLanguageChanged();

        const QFontMetrics metrics = Grid().fontMetrics();
        const int room = Grid().columnWidth(grid_col::kType) - margins;
        for (const std::string& type : KnownTestTypeNames())
            EXPECT_EQ(metrics.elidedText(QString::fromStdString(type), Qt::ElideRight, room).toStdString(), type);
        // Every column from kFrom to kTime must be at least as wide as its header's size hint; a
        // failure names the header.
        for (int column = grid_col::kFrom; column <= grid_col::kTime; ++column)
            EXPECT_GE(Grid().columnWidth(column), header->sectionSizeHint(column))
                << header->model()->headerData(column, Qt::Horizontal).toString().toStdString();
    }
}

TEST_F(GridOnFolder, TheActivePanesPopupStandsInTheMenuBar)
{
    // After SetUp the tree is active, so the bar shows the popup whose first item is "Add".
    EXPECT_EQ(PopupFirstItem(), "Add");
    frame->SetActivePane(CMasterFrame::Pane::Grid);
    EXPECT_EQ(PopupFirstItem(), "Labels");
    frame->SetActivePane(CMasterFrame::Pane::Tree);
    EXPECT_EQ(PopupFirstItem(), "Add");
}

// A press on a row not yet selected, moved over two more rows with the button held, selects the
// three whole rows; a press on a selected row is left to start a drag.
TEST_F(GridOnFolder, APressAndDragOverThreeRowsSelectsThemWhole)
{
    QWidget* vp = Grid().viewport();
    // Builds a mouse event in viewport coordinates: a press or release names LeftButton as its
    // cause, a move names none, and `buttons` tells what is held. The event goes straight to the
    // viewport through sendEvent.
    auto send = [vp](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, vp->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &event);
    };
    // The press lands on row 0's Cable cell, a row not yet selected, so it starts a selection
    // rather than a drag.
    send(QEvent::MouseButtonPress, CellCentre(0, grid_col::kCable), Qt::LeftButton);
    for (int row : {0, 1, 2}) send(QEvent::MouseMove, CellCentre(row, grid_col::kDate), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, CellCentre(2, grid_col::kDate), Qt::NoButton);
    EXPECT_EQ(frame->GridState().GetMarkedRows(), (std::vector<int>{0, 1, 2}));
    const QModelIndexList cells = Grid().selectionModel()->selectedIndexes();
    // selectedIndexes counts cells, so three whole rows give 3 times the column count.
    EXPECT_EQ(cells.size(), 3 * Grid().model()->columnCount()) << "whole rows";

    // A press on a row already selected may start a drag of the selection; a press elsewhere
    // may not.
    send(QEvent::MouseButtonPress, CellCentre(1, grid_col::kCable), Qt::LeftButton);
    EXPECT_TRUE(Grid().dragEnabled());
    send(QEvent::MouseButtonRelease, CellCentre(1, grid_col::kCable), Qt::NoButton);
    // Row 3 is not selected, so the press turns drag off, and the release turns it back on.
    send(QEvent::MouseButtonPress, CellCentre(3, grid_col::kCable), Qt::LeftButton);
    EXPECT_FALSE(Grid().dragEnabled());
    send(QEvent::MouseButtonRelease, CellCentre(3, grid_col::kCable), Qt::NoButton);
    EXPECT_TRUE(Grid().dragEnabled()) << "after the release";
}

// The command table's answers with the grid or the tree active, over the grid's states: the
// commands both panes carry follow the active pane, the grid's own follow its rows.
TEST_F(GridOnFolder, TheCommandTableWalksTheGridsEnableRules)
{
    // A job with one test and a job with none; rebuilding the tree and expanding the root lets
    // ClickJob reach them.
    const std::string one = MakeJob("One", rootKey);
    StoreUpload(MakeTest(one, "E", "F"));
    const std::string none = MakeJob("None", rootKey);
    frame->TreeState().Rebuild();
    frame->TreePane().ExpandRoot();
    // The ids in each expected string follow this array's order, not numeric order.
    const CommandId walked[] = {cmd::ID_EDIT_SELECT_ALL, cmd::kSelectRow, cmd::kDelete,
                                cmd::kEditTestLabels, cmd::kDisplayProperties, cmd::kChangeOperator,
                                cmd::ID_EDIT_CUT, cmd::ID_EDIT_COPY, cmd::ID_EDIT_PASTE,
                                cmd::kRestoreFromWastebasket, cmd::kSortTests, cmd::kFindTest,
                                cmd::kTestInfo, cmd::ID_FILE_PRINT, cmd::ID_FILE_PRINT_PREVIEW, cmd::kExport};
    // The enabled ids among `walked`, joined by single spaces, so each case compares one whole
    // string.
    auto enabled = [&] {
        std::string out;
        for (CommandId c : walked)
            if (commands.StateOf(c).enabled) out += (out.empty() ? "" : " ") + std::to_string(c);
        return out;
    };
    bool clipboardFull = false;
    // The window's clipboard query reads this flag; once a case sets it, it stays true for every
    // case after it.
    window.SetClipboardQuery([&] { return clipboardFull; });
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* grid;  // enabled with the grid active
        const char* tree;  // and with the tree active
    };
    // Each case gives the enabled ids with the grid active, then with the tree active.
    const Case cases[] = {
        {"FourRowsOneCurrent", [] {}, "57642 32841 32869 32840 32802 32847 57635 57634 32870 32800 32846",
         "57642 32841 32869 32840 32802 32847 57635 57634 32870 32800 32846"},
        {"TwoSelected",
         [&] {
             QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, CellCentre(1, grid_col::kFrom));
             QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(3, grid_col::kFrom));
         },
         "57642 32841 32869 32840 32802 32847 57635 57634 32870 32800 32846",
         "57642 32841 32869 32840 32802 32847 57635 57634 32870 32800 32846"},
        {"AllSelected",
         [&] {
             frame->SetActivePane(CMasterFrame::Pane::Grid);
             commands.Run(cmd::ID_EDIT_SELECT_ALL);
         },
         "32841 32869 32840 32802 32847 57635 57634 32870 32800 32846",
         "57642 32841 32869 32840 32802 32847 57635 57634 32870 32800 32846"},
        // From here on the clipboard holds tests: Paste is enabled in both panes.
        {"ClipboardFull", [&] { clipboardFull = true; },
         "57642 32841 32869 32840 32802 32847 57635 57634 57637 32870 32800 32846",
         "57642 32841 32869 32840 32802 32847 57635 57634 57637 32870 32800 32846"},
        // One row gives the sort nothing to order.
        {"OneRow", [&] { ClickJob(JobTreeView(frame), one); },
         "57642 32841 32869 32840 32802 32847 57635 57634 57637 32870 32846",
         "57642 32841 32869 32840 32802 32847 57635 57634 57637 32870 32846"},
        {"NoRows", [&] { ClickJob(JobTreeView(frame), none); }, "32802 57637", "57642 32869 32802 57637 32870"},
        // With the tables closed (a backup runs) the tree offers none of its commands.
        {"TablesClosed", [&] { doc.CloseTables(); }, "57642 32841 32802 32847 57635 57634 57637 32800 32846",
         "32841 32802 32847 57635 57634 32800 32846"},
    };
    // Each case starts from the four-row job with nothing marked, runs its own setUp, then reads
    // the table with each pane active. Only the clipboard flag and the closed tables carry over
    // into later cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickJob(JobTreeView(frame), job);  // four rows, none selected
        frame->GridState().ClearSelection();
        c.setUp();
        frame->SetActivePane(CMasterFrame::Pane::Grid);
        EXPECT_EQ(enabled(), c.grid);
        frame->SetActivePane(CMasterFrame::Pane::Tree);
        EXPECT_EQ(enabled(), c.tree);
    }
    // The tables closed by the last case are opened again.
    doc.ReopenTables();
}

// The context menu a right click opens, as "command" or "command:grey" items.
std::string ShownMenu(QWidget* viewport, QPoint at)
{
    // "none" stays when no popup menu opens.
    std::string shown = "none";
    // The zero-delay timer fires from the event loop the event's handling runs while the menu is
    // up. The lambda reads the popup's items and closes it, which lets the send below return.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        shown.clear();
        for (QAction* a : menu->actions()) {
            if (!shown.empty()) shown += ' ';
            // mid(7) drops the "command" prefix of names such as "command57642", leaving the id; a
            // separator shows as "-" and a disabled item gets ":grey".
            shown += a->isSeparator() ? "-" : a->objectName().mid(7).toStdString() + (a->isEnabled() ? "" : ":grey");
        }
        menu->close();
    });
    // The point is given in viewport coordinates, with the global point mapped from the viewport.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    return shown;
}

TEST_F(GridOnFolder, ARightClickShowsTheContextMenuOfThePlaceClicked)
{
    frame->SetActivePane(CMasterFrame::Pane::Grid);
    QWidget* vp = Grid().viewport();
    // Both rects are in viewport coordinates, the same ones the context menu event carries.
    const QRect firstRow = Grid().visualRect(Grid().model()->index(0, grid_col::kFrom));
    const QRect lastRow = Grid().visualRect(Grid().model()->index(3, grid_col::kFrom));
    struct Case {
        const char* name;
        QPoint at;
        const char* menu;
    };
    // The top of the first row and just below the last: a menu that took the click in the
    // view's coordinates would be off by the header's height.
    const Case cases[] = {
        {"TopOfTheFirstRow", firstRow.topLeft() + QPoint(4, 2),
         "32840 32869 - 57635 57634 57637:grey - 32841 57642 - 32847"},
        {"JustBelowTheRows", lastRow.bottomLeft() + QPoint(4, 4),
         "32840:grey 32869:grey - 57635:grey 57634:grey 57637:grey - 32841:grey 57642 - 32847:grey"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownMenu(vp, c.at), c.menu) << c.name;

    // Inside the wastebasket, holding nothing yet.
    ClickJob(JobTreeView(frame), wasteKey);
    frame->SetActivePane(CMasterFrame::Pane::Grid);
    // In the empty wastebasket the menu has its own last item, and every item is grey.
    EXPECT_EQ(ShownMenu(vp, QPoint(20, 20)),
              "32869:grey - 57635:grey 57634:grey 57637:grey - 32841:grey 57642:grey - 32870:grey");

    // An item of the menu runs its command on the grid.
    ClickJob(JobTreeView(frame), job);
    frame->SetActivePane(CMasterFrame::Pane::Grid);
    // Triggers the item named "command57642" from inside the open menu, then closes it; the check
    // below expects all four rows marked afterwards.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu) menu->findChild<QAction*>("command57642")->trigger();
        if (menu) menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, firstRow.center(), vp->mapToGlobal(firstRow.center()));
    QApplication::sendEvent(vp, &event);
    EXPECT_EQ(frame->GridState().GetMarkedRows(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(OperatorDialog, PresetSelectsKnownNamesAndOkKeepsTheList)
{
    // Three known operators, O0 to O2, read from the profile.
    CIniProfile profile = CIniProfile::Parse("[Operators]\nO0=Joan\nO1=Jo\nO2=Mark\n");
    COperatorList list(profile);
    struct Case {
        const char* preset;
        const char* shown;
    };
    // "jo" picks "Jo", not "Joan", so a match ignoring case comes before a prefix; "Ma" picks
    // "Mark" as a prefix; an empty preset shows the first name, "Joan"; an unknown "Zed" is shown
    // as typed.
    for (const Case& c : {Case{"jo", "Jo"}, Case{"Ma", "Mark"}, Case{"", "Joan"}, Case{"Zed", "Zed"}}) {
        COperatorDialog dialog(list, c.preset, CodePage::Cp1252, nullptr);
        EXPECT_EQ(dialog.NameBox()->currentText().toStdString(), c.shown) << c.preset;
    }
    {
        COperatorDialog dialog(list, "Sam", CodePage::Cp1252, nullptr);
        // Accepting a new name keeps it as the operator, not removed; "Sam" appears in the final
        // list.
        dialog.accept();
        EXPECT_EQ(dialog.m_strOperator, "Sam");
        EXPECT_FALSE(dialog.m_bRemoved);
    }
    {
        // An empty name is accepted, but no empty entry joins the list.
        COperatorDialog dialog(list, "", CodePage::Cp1252, nullptr);
        dialog.NameBox()->setEditText("");
        dialog.accept();
    }
    {
        COperatorDialog dialog(list, "jo", CodePage::Cp1252, nullptr);
        // The remove box marks the dialog's name as removed; "Jo" is missing from the final list.
        dialog.RemoveBox()->setChecked(true);
        dialog.accept();
        EXPECT_TRUE(dialog.m_bRemoved);
    }
    {
        COperatorDialog dialog(list, "Mark", CodePage::Cp1252, nullptr);
        dialog.NameBox()->setEditText("Other");
        // Rejecting leaves the list alone, so "Other" never joins it.
        dialog.reject();
    }
    {
        // A name the folder cannot store is refused, naming the field, and joins no list.
        FakeStringSource strings;
        // The message is built from these two formats: the field name and its unstorable text fill
        // "%1=%2", which then fills "%1".
        strings.texts[ids::kFieldsNotStorable] = "%1";
        strings.texts[ids::kFieldNotStorable] = "%1=%2";
        FakeUserInterface ui;
        // The fake strings and user interface stand as the globals only within this block.
        ScopedGlobals globals({.strings = &strings, .userInterface = &ui});
        COperatorDialog dialog(list, "", CodePage::Cp1252, nullptr);
        dialog.NameBox()->setEditText(QString::fromUtf8("\xC5\x81ukasz"));
        dialog.accept();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Operator=\"\xC5\x81\"");
        // The accept is refused, so the dialog's result stays Rejected.
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << "still open";
    }
    // The list ends holding "Joan", "Mark" and "Sam": "Jo" is removed, "Sam" is added, and the
    // empty, "Other" and refused names are not.
    EXPECT_EQ(KnownOperators(list), (std::vector<std::string>{"Joan", "Mark", "Sam"}));
}

TEST(ListDialog, LinesAnswerTheirIndexAndShowInOrder)
{
    CListDialog dialog(nullptr);
    // AddLine answers the new line's index, counting from 0; a line holding a tab still counts as
    // one line.
    EXPECT_EQ(dialog.AddLine("251\tfirst"), 0);
    EXPECT_EQ(dialog.AddLine("second"), 1);
    EXPECT_EQ(dialog.AddLine("third"), 2);
    dialog.SetTitle("Error");
    EXPECT_EQ(dialog.windowTitle(), "Error");
    ASSERT_EQ(dialog.Lines()->count(), 3);
    EXPECT_EQ(dialog.Lines()->item(2)->text(), "third");
}

}  // namespace
