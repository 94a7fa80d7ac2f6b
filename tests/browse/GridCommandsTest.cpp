// The grid's commands: when each is enabled, which pane a command goes to, the context menu's
// items, and which known operator a preset selects.
#include <gtest/gtest.h>

#include "browse/GridCommands.h"
#include "browse/GridContextMenu.h"
#include "browse/OperatorChange.h"
#include "seams/StringIds.h"

namespace {

// Each case lists a GridCommandState (tables open, rows, selected rows, clipboard holds tests) and
// then the answer expected for select all, select row, delete, edit labels, change operator and
// display properties.
TEST(GridCommands, EnablingFollowsRowsSelectionTablesAndClipboard)
{
    struct Case {
        const char* name;
        GridCommandState state;
        bool selectAll, selectRow, del, editLabels, changeOperator, display;
    };
    // Two cases show the rules apart. With every row already selected, select all is off but the
    // rest stay on. With the tables closed, delete and edit labels go off while change operator
    // and display stay on.
    const Case cases[] = {
        {"NoRows", {true, 0, 0, false}, false, false, false, false, false, true},
        {"OneRow", {true, 1, 0, false}, true, true, true, true, true, true},
        {"TwoRowsOneSelected", {true, 2, 1, false}, true, true, true, true, true, true},
        {"AllSelected", {true, 2, 2, false}, false, true, true, true, true, true},
        {"TablesClosed", {false, 2, 0, false}, true, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GridCommandEnabled answers an optional. Comparing it with a bool only matches when it
        // holds that value, so an empty answer fails both true and false cases.
        EXPECT_EQ(GridCommandEnabled(cmd::ID_EDIT_SELECT_ALL, c.state), c.selectAll);
        EXPECT_EQ(GridCommandEnabled(cmd::kSelectRow, c.state), c.selectRow);
        EXPECT_EQ(GridCommandEnabled(cmd::kDelete, c.state), c.del);
        // Restore takes delete's rule: tables open and rows, in the wastebasket or not.
        EXPECT_EQ(GridCommandEnabled(cmd::kRestoreFromWastebasket, c.state), c.del);
        EXPECT_EQ(GridCommandEnabled(cmd::kEditTestLabels, c.state), c.editLabels);
        EXPECT_EQ(GridCommandEnabled(cmd::kChangeOperator, c.state), c.changeOperator);
        EXPECT_EQ(GridCommandEnabled(cmd::kDisplayProperties, c.state), c.display);
    }
    // Sorting needs two rows to order, under either of its two commands.
    for (CommandId sort : {cmd::kSortTests, cmd::kSortTestsAlt})
        for (int rows : {0, 1, 2}) EXPECT_EQ(GridCommandEnabled(sort, {false, rows, 0, false}), rows > 1) << sort;
    // Tables open, three rows, one selected, tests on the clipboard: a state in which every grid
    // command asked about below should be on.
    const GridCommandState ready{true, 3, 1, true};
    // The test sheet needs the tables and a row; the reports open it.
    EXPECT_EQ(GridCommandEnabled(cmd::kTestInfo, ready), true);
    // With the tables open but no rows, the test sheet stays off; the next line has rows but
    // closed tables, and it stays off too.
    EXPECT_EQ(GridCommandEnabled(cmd::kTestInfo, {true, 0, 0, false}), false);
    EXPECT_EQ(GridCommandEnabled(cmd::kTestInfo, {false, 3, 0, false}), false);
    EXPECT_TRUE(GridLeavesActionToDocument(cmd::kTestInfo));
    // Find needs rows to search.
    EXPECT_EQ(GridCommandEnabled(cmd::kFindTest, {true, 0, 0, false}), false);
    // Find asks only for rows: with the tables closed and one row it is still enabled.
    EXPECT_EQ(GridCommandEnabled(cmd::kFindTest, {false, 1, 0, false}), true);
    // Export, print and preview are enabled whatever the rows; their actions are the
    // document's, not the grid's.
    for (CommandId document : {cmd::kExport, cmd::ID_FILE_PRINT, cmd::ID_FILE_PRINT_PREVIEW}) {
        // The empty braces build a state with every field zeroed, so these commands are checked
        // with nothing at all and with the ready state.
        for (const GridCommandState& any : {GridCommandState{}, ready})
            EXPECT_EQ(GridCommandEnabled(document, any), true) << document;
        EXPECT_TRUE(GridLeavesActionToDocument(document)) << document;
    }
    // Delete and select all act in the grid itself, unlike the document commands above.
    for (CommandId own : {cmd::kDelete, cmd::ID_EDIT_SELECT_ALL})
        EXPECT_FALSE(GridLeavesActionToDocument(own)) << own;
    // The tree's own commands are not the grid's.
    for (CommandId other : {cmd::kAddJob, cmd::kEditJob, cmd::kSelectCurrentJob, cmd::kUpload})
        EXPECT_FALSE(GridCommandEnabled(other, ready).has_value()) << other;
}

TEST(GridCommands, CutAndCopyNeedRowsAndPasteOnlyTheClipboard)
{
    // The tables are open and nothing is selected in every case; only the row count and the
    // clipboard change.
    struct Case {
        const char* name;
        int rows;
        bool clipboardHasTests;
        bool cutAndCopy, paste;
    };
    const Case cases[] = {
        {"EmptyGridEmptyClipboard", 0, false, false, false},
        {"EmptyGridHeldTests", 0, true, false, true},
        {"RowsEmptyClipboard", 2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Paste looks only at the clipboard, so an empty grid with held tests still pastes. Cut
        // and copy look only at the rows.
        const GridCommandState state{true, c.rows, 0, c.clipboardHasTests};
        EXPECT_EQ(GridCommandEnabled(cmd::ID_EDIT_CUT, state), c.cutAndCopy);
        EXPECT_EQ(GridCommandEnabled(cmd::ID_EDIT_COPY, state), c.cutAndCopy);
        EXPECT_EQ(GridCommandEnabled(cmd::ID_EDIT_PASTE, state), c.paste);
    }
}

TEST(GridCommands, OnlyTheSharedCommandsFollowTheActivePane)
{
    // These commands go to whichever pane is active; the list after them stays with one pane
    // whatever has focus.
    for (CommandId shared : {cmd::ID_EDIT_SELECT_ALL, cmd::kDelete, cmd::ID_EDIT_PASTE, cmd::kRestoreFromWastebasket,
                             cmd::ID_FILE_PRINT_PREVIEW, cmd::kExport})
        EXPECT_TRUE(BothPanesCarry(shared)) << shared;
    for (CommandId own : {cmd::kAddJob, cmd::kSelectRow, cmd::kChangeOperator, cmd::ID_FILE_PRINT})
        EXPECT_FALSE(BothPanesCarry(own)) << own;
}

// The menu as "command:grey" items, separators as "-".
std::string Menu(const GridMenuState& state)
{
    // Items are joined with single spaces. A command of 0 is a separator and prints as "-". Any
    // other command prints its number, with ":grey" added when the item is disabled.
    std::string out;
    for (const JobMenuItem& item : GridContextMenuItems(state)) {
        if (!out.empty()) out += ' ';
        out += item.command == 0 ? "-" : std::to_string(item.command) + (item.grey ? ":grey" : "");
    }
    return out;
}

TEST(GridContextMenu, ItemsAndGreyByPlaceCursorSelectionAndClipboard)
{
    struct Case {
        const char* name;
        GridMenuState state;
        const char* menu;
    };
    // The first flag of GridMenuState empties the whole menu, and the second gives the wastebasket
    // menu. That menu has one item fewer at the front and a different last command. Comparing the
    // two "below the rows" cases shows that a selection, not the cursor place, ungreys the row
    // items.
    const Case cases[] = {
        {"OnARow", {true, false, true, 0, false, true},
         "32840 32869 - 57635 57634 57637:grey - 32841 57642 - 32847"},
        {"BelowTheRowsNothingSelected", {true, false, false, 0, true, true},
         "32840:grey 32869:grey - 57635:grey 57634:grey 57637 - 32841:grey 57642 - 32847:grey"},
        {"BelowTheRowsWithASelection", {true, false, false, 2, false, true},
         "32840 32869 - 57635 57634 57637:grey - 32841 57642 - 32847"},
        {"InTheWastebasketOnARow", {true, true, true, 0, true, true},
         "32869 - 57635 57634 57637 - 32841 57642 - 32870"},
        {"EmptyWastebasket", {true, true, false, 0, false, false},
         "32869:grey - 57635:grey 57634:grey 57637:grey - 32841:grey 57642:grey - 32870:grey"},
        {"NoCurrentJob", {false, false, true, 1, true, true}, ""},
    };
    // Each menu is compared as one string, so an item out of order, missing or wrongly greyed
    // fails the whole case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Menu(c.state), c.menu);
    }
    // The texts are the menu's strings.
    const std::vector<JobMenuItem> outside = GridContextMenuItems({true, false, true, 0, false, true});
    // Separators carry no text and are skipped, so the eight ids line up with the eight commands
    // of the "OnARow" menu.
    std::vector<StringId> texts;
    for (const JobMenuItem& item : outside)
        if (item.command) texts.push_back(item.stringId);
    EXPECT_EQ(texts, (std::vector<StringId>{173, 174, 232, 453, 455, 175, 176, 530}));
    // In the wastebasket the menu ends with a different text from the one outside it.
    EXPECT_EQ(GridContextMenuItems({true, true, true, 0, false, true}).back().stringId, 544u);
}

TEST(OperatorPreset, ExactMatchFirstThenTheFirstNameItBegins)
{
    // "Jo" and "jon" are present so that an exact match can be told apart from a match at the
    // beginning of a name.
    const std::vector<std::string> names{"Joan", "Jo", "Mark", "jon"};
    struct Case {
        const char* preset;
        int index;
    };
    // Letter case is ignored. "jo" is a beginning of "Joan" at 0 but the exact "Jo" at 1 wins, and
    // "JOA" then takes "Joan". An empty preset begins every name, so the first one, index 0, is
    // chosen.
    for (const Case& c : {Case{"jo", 1}, Case{"JOA", 0}, Case{"ma", 2}, Case{"", 0}, Case{"Zed", -1}, Case{"jon", 3}}) {
        SCOPED_TRACE(c.preset);
        EXPECT_EQ(OperatorPresetIndex(names, c.preset), c.index);
    }
    // An empty list gives -1 even for the empty preset.
    EXPECT_EQ(OperatorPresetIndex({}, ""), -1);
}

}  // namespace
