// The items of the job tree's context menu for the current job: which commands, in which
// order, and which are grey.
#pragma once
#include <cstdint>
#include <vector>

// Job commands the menu offers.
namespace job_cmd {
inline constexpr int kAddJob = 32806;
inline constexpr int kEditJob = 32776;
inline constexpr int kDelete = 32869;
inline constexpr int kPaste = 57637;
inline constexpr int kUpload = 32774;
inline constexpr int kExport = 32872;
inline constexpr int kSelectAll = 57642;
inline constexpr int kRestore = 32870;
inline constexpr int kEmptyWastebasket = 32873;
inline constexpr int kWastebasketOptions = 32874;
}  // namespace job_cmd

struct JobMenuItem {
    int command = 0;  // 0: a separator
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
