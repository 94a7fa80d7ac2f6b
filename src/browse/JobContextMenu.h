// The items of the job tree's context menu for the current job: which commands, in which
// order, and which are grey.
#pragma once
#include <cstdint>
#include <vector>

#include "seams/CommandIds.h"

struct JobMenuItem {
    CommandId command = 0;  // 0: a separator
    std::uint32_t stringId = 0;
    bool grey = false;
};

// What the menu depends on.
struct JobMenuState {
    char jobType = ' ';              // the current job's Type letter
    bool inWastebasket = false;      // the current node lies below the wastebasket
    bool wastebasketHasContent = false;  // the wastebasket job has tests or child jobs
    bool clipboardHasTests = false;
    int testCount = 0;               // rows the grid shows
};

std::vector<JobMenuItem> JobContextMenuItems(const JobMenuState& state);
