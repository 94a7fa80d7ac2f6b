/*
 * Builds the job tree's context menu as a list of items, picked by three cases tried in order: the
 * wastebasket job itself (Type 'T'), any node inside the wastebasket, then every other job.
 */
#include "browse/JobContextMenu.h"

#include "seams/StringIds.h"

std::vector<JobMenuItem> JobContextMenuItems(const JobMenuState& s)
{
    using namespace cmd;
    if (s.jobType == 'T')
        return {{kEmptyWastebasket, ids::kMenuEmptyWastebasket, !s.wastebasketHasContent},
                {kWastebasketOptions, ids::kMenuWastebasketOptions, false}};
    if (s.inWastebasket)
        return {{ID_EDIT_SELECT_ALL, ids::kMenuSelectAll, false}, {}, {kRestoreFromWastebasket, ids::kMenuRestore, false}};
    // For the root job edit and delete are grey; export is grey while the grid shows no rows.
    const bool root = s.jobType == 'R';
    return {{kAddJob, ids::kMenuAddJob, false},
            {kEditJob, ids::kMenuEditJob, root},
            {kDelete, ids::kMenuDelete, root},
            {},
            {ID_EDIT_PASTE, ids::kMenuPaste, !s.clipboardHasTests},
            {},
            {kUpload, ids::kMenuUpload, false},
            {kExport, ids::kMenuExport, s.testCount < 1},
            {},
            {ID_EDIT_SELECT_ALL, ids::kMenuSelectAll, false}};
}
