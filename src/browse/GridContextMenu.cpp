/*
 * Builds the grid's context menu from a snapshot of the pane's state: no current job gives no
 * items, the wastebasket gets its own list, and the empty {} entries sit between groups of items.
 */
#include "browse/GridContextMenu.h"

#include "seams/StringIds.h"

std::vector<JobMenuItem> GridContextMenuItems(const GridMenuState& s)
{
    using namespace cmd;
    if (!s.hasCurrentJob) return {};
    // Grey, as the items' rules say.
    const bool noRow = !s.cursorOnRow && s.selectedRows == 0;
    const bool noClip = !s.clipboardHasTests;
    if (s.inWastebasket) {
        // In the wastebasket, Select Row, Select All and Restore depend on the job having tests,
        // not on where the click fell.
        const bool empty = !s.currentJobHasTests;
        return {{kDelete, ids::kGridMenuDelete, noRow},
                {},
                {ID_EDIT_CUT, ids::kGridMenuCut, noRow},
                {ID_EDIT_COPY, ids::kGridMenuCopy, noRow},
                {ID_EDIT_PASTE, ids::kGridMenuPaste, noClip},
                {},
                {kSelectRow, ids::kGridMenuSelectRow, empty},
                {ID_EDIT_SELECT_ALL, ids::kGridMenuSelectAll, empty},
                {},
                {kRestoreFromWastebasket, ids::kGridMenuRestore, empty}};
    }
    // Outside the wastebasket Select All is never grey, and Select Row follows the click instead
    // of the job's tests.
    return {{kEditTestLabels, ids::kGridMenuEditLabels, noRow},
            {kDelete, ids::kGridMenuDelete, noRow},
            {},
            {ID_EDIT_CUT, ids::kGridMenuCut, noRow},
            {ID_EDIT_COPY, ids::kGridMenuCopy, noRow},
            {ID_EDIT_PASTE, ids::kGridMenuPaste, noClip},
            {},
            {kSelectRow, ids::kGridMenuSelectRow, noRow},
            {ID_EDIT_SELECT_ALL, ids::kGridMenuSelectAll, false},
            {},
            {kChangeOperator, ids::kGridMenuChangeOperator, noRow}};
}
