#include "browse/JobContextMenu.h"

#include "seams/StringIds.h"

std::vector<JobMenuItem> JobContextMenuItems(const JobMenuState& s)
{
    using namespace job_cmd;
    if (s.jobType == 'T')
        return {{kEmptyWastebasket, ids::kMenuEmptyWastebasket, !s.wastebasketHasContent},
                {kWastebasketOptions, ids::kMenuWastebasketOptions, false}};
    if (s.inWastebasket)
        return {{kSelectAll, ids::kMenuSelectAll, false}, {}, {kRestore, ids::kMenuRestore, false}};
    const bool root = s.jobType == 'R';
    return {{kAddJob, ids::kMenuAddJob, false},
            {kEditJob, ids::kMenuEditJob, root},
            {kDelete, ids::kMenuDelete, root},
            {},
            {kPaste, ids::kMenuPaste, !s.clipboardHasTests},
            {},
            {kUpload, ids::kMenuUpload, false},
            {kExport, ids::kMenuExport, s.testCount < 1},
            {},
            {kSelectAll, ids::kMenuSelectAll, false}};
}
