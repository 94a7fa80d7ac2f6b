// The items of the test grid's context menu: which commands, in which order, and which are
// grey. Inside the wastebasket it offers deletion for good and restoring; elsewhere label
// editing and the operator too.
#pragma once
#include <vector>

#include "browse/JobContextMenu.h"

// What the menu depends on.
struct GridMenuState {
    bool hasCurrentJob = false;      // the tree has a current node; without one there is no menu
    bool inWastebasket = false;      // that node is the wastebasket or lies inside it
    bool cursorOnRow = false;        // the right click fell on a test row
    int selectedRows = 0;            // rows selected, the current row not counting
    bool clipboardHasTests = false;
    bool currentJobHasTests = false;  // the tree's current job has tests
};

// Empty when no menu is shown.
std::vector<JobMenuItem> GridContextMenuItems(const GridMenuState& state);
