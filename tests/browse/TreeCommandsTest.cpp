// The job tree pane's commands: when each is enabled, and where the job popup goes in the
// menu bar.
#include <gtest/gtest.h>

#include "browse/JobMenuSwap.h"
#include "browse/TreeCommands.h"

namespace {

TEST(TreeCommands, EnablingFollowsTheCurrentJob)
{
    struct Case {
        const char* name;
        TreeCommandState state;
        // add, edit, select all, select current, delete, restore
        bool add, edit, selectAll, selectCurrent, del, restore;
    };
    const Case cases[] = {
        {"OrdinaryJob", {true, false, 'C', 5}, true, true, true, true, true, true},
        {"Root", {true, false, 'R', 5}, true, false, true, true, true, true},
        {"Wastebasket", {true, true, 'T', 5}, true, false, true, true, false, false},
        {"JobInWastebasket", {true, true, 'C', 5}, true, true, true, true, false, true},
        {"NoCurrentJobKey", {true, false, ' ', 1}, true, true, true, true, true, true},
        {"EmptyTree", {false, false, ' ', 0}, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TreeCommandEnabled(cmd::kAddJob, c.state), c.add);
        EXPECT_EQ(TreeCommandEnabled(cmd::kEditJob, c.state), c.edit);
        EXPECT_EQ(TreeCommandEnabled(cmd::ID_EDIT_SELECT_ALL, c.state), c.selectAll);
        EXPECT_EQ(TreeCommandEnabled(cmd::kSelectCurrentJob, c.state), c.selectCurrent);
        EXPECT_EQ(TreeCommandEnabled(cmd::kDelete, c.state), c.del);
        EXPECT_EQ(TreeCommandEnabled(cmd::kRestoreFromWastebasket, c.state), c.restore);
        // Emptying and the options need nothing.
        EXPECT_EQ(TreeCommandEnabled(cmd::kEmptyWastebasket, c.state), true);
        EXPECT_EQ(TreeCommandEnabled(cmd::kWastebasketOptions, c.state), true);
    }
    // Commands of the document and of later work are not the pane's.
    for (CommandId other : {cmd::kUpload, cmd::kExport})
        EXPECT_FALSE(TreeCommandEnabled(other, {true, false, 'C', 5}).has_value()) << other;
    // Find wants a row besides the current one.
    EXPECT_EQ(TreeCommandEnabled(cmd::ID_EDIT_FIND, {true, false, 'R', 1}), false);
    EXPECT_EQ(TreeCommandEnabled(cmd::ID_EDIT_FIND, {true, false, 'R', 2}), true);
}

// While a backup has the tables closed, the window still repaints and asks for the commands'
// states: none may read a job then (each lookup once wrote 317 into the log), and none is
// offered but the wastebasket's options, which read no table.
TEST(TreeCommands, OnlyTheOptionsWhileTheTablesAreClosed)
{
    TreeCommandState closed{true, false, 'C', 5, true};
    closed.tablesOpen = false;
    for (CommandId command : {cmd::kAddJob, cmd::kEditJob, cmd::ID_EDIT_SELECT_ALL, cmd::kSelectCurrentJob,
                              cmd::kDelete, cmd::kRestoreFromWastebasket, cmd::kEmptyWastebasket, cmd::ID_EDIT_FIND,
                              cmd::ID_EDIT_PASTE})
        EXPECT_EQ(TreeCommandEnabled(command, closed), false) << command;
    EXPECT_EQ(TreeCommandEnabled(cmd::kWastebasketOptions, closed), true);
    EXPECT_FALSE(TreeCommandEnabled(cmd::kUpload, closed).has_value());
}

TEST(TreeCommands, PasteFollowsTheClipboardAlone)
{
    for (const bool held : {false, true})
        for (const TreeCommandState& s : {TreeCommandState{true, true, 'T', 5, held}, TreeCommandState{false, false, ' ', 0, held}})
            EXPECT_EQ(TreeCommandEnabled(cmd::ID_EDIT_PASTE, s), held) << held << s.jobType;
}

TEST(JobMenuSwap, PopupAndPositionInTheMenuBar)
{
    EXPECT_EQ(JobPopupMenuId(false), 91u);
    EXPECT_EQ(JobPopupMenuId(true), 100u);
    struct Case {
        const char* name;
        std::vector<std::string> titles;
        int position;
    };
    const Case cases[] = {
        {"JobAtOne", {"&File", "&Job", "&Edit", "&Test", "&Help"}, 1},
        {"BehindAnItemPutFirst", {"", "&File", "&Job", "&Edit", "&Help"}, 2},
        {"EditAtOne", {"&File", "&Edit", "&Job", "T&est", "&Tester", "&Options", "&Help"}, 2},
        {"FourItems", {"&File", "&Job", "&Options", "&Help"}, -1},
        {"Empty", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JobPopupPosition(c.titles, "&Job"), c.position);
    }
}

}  // namespace
