// The job tree's context menu: which items are offered and which are grey.
#include <gtest/gtest.h>

#include "browse/JobContextMenu.h"

namespace {

// The menu as "command" or "command grey" per item, "-" for a separator.
std::string MenuShown(const std::vector<JobMenuItem>& items)
{
    std::string out;
    for (const JobMenuItem& item : items) {
        if (!out.empty()) out += ",";
        out += item.command == 0 ? "-" : std::to_string(item.command) + (item.grey ? " grey" : "");
    }
    return out;
}

TEST(JobContextMenu, ItemsAndGreyRulesFollowTheCurrentJob)
{
    struct Case {
        const char* name;
        JobMenuState state;
        const char* menu;
    };
    const Case cases[] = {
        {"RootWithEmptyClipboard", {'R', false, false, false, 3},
         "32806,32776 grey,32869 grey,-,57637 grey,-,32774,32872,-,57642"},
        {"JobWithoutTestsAndFullClipboard", {'C', false, false, true, 0},
         "32806,32776,32869,-,57637,-,32774,32872 grey,-,57642"},
        {"EmptyWastebasket", {'T', true, false, false, 0}, "32873 grey,32874"},
        {"FullWastebasket", {'T', true, true, false, 0}, "32873,32874"},
        {"JobInWastebasket", {'C', true, false, true, 2}, "57642,-,32870"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuShown(JobContextMenuItems(c.state)), c.menu);
    }
}

}  // namespace
