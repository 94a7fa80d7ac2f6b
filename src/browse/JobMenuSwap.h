// Which job popup the job window's menu bar shows, and where it stands: the popup for jobs
// inside the wastebasket or for ordinary jobs, at position 1 when that item already carries
// the job popup's title, else at position 2 (behind the items a maximised window puts first).
#pragma once
#include <string>
#include <vector>

#include "seams/CommandIds.h"

ResourceId JobPopupMenuId(bool inWastebasket);
// The popup the grid puts in the same place while it is the active pane.
ResourceId GridPopupMenuId(bool inWastebasket);

// The position to replace in a menu bar with these item titles; -1 when the bar has four
// items or fewer, which is not the job window's menu, so nothing is replaced.
int JobPopupPosition(const std::vector<std::string>& titles, const std::string& jobTitle);
