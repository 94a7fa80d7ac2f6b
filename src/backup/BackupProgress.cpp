/*
 * Builds the callback a zip job reports its progress to. The callback holds a shared pointer to
 * what was last shown, so each copy of it updates the same state and skips calls that would change
 * nothing.
 */
#include "backup/BackupProgress.h"

#include <algorithm>
#include <memory>

#include "seams/IProgress.h"

namespace {

// A thousand steps move every pixel of the bar without asking the window for each chunk.
constexpr std::uint64_t kSteps = 1000;

struct Shown {
    std::string file;
    // A step above kSteps is never computed, so the first call always updates the window.
    std::uint64_t step = kSteps + 1;  // none yet
    bool ranged = false;
};

}  // namespace

UnzipProgress ProgressIn(IProgress& window)
{
    auto shown = std::make_shared<Shown>();
    return [&window, shown](const std::string& file, std::uint64_t done, std::uint64_t total) {
        // The range is set on the first report, not when the callback is built.
        if (!shown->ranged) {
            window.SetRange(0, static_cast<long long>(kSteps));
            shown->ranged = true;
        }
        // Example: 250 of 1000 bytes gives step 250, and a total of 0 gives a full bar. The long
        // double keeps done times 1000 from overflowing on large files.
        const std::uint64_t step =
            total == 0 ? kSteps
                       : std::min(kSteps, static_cast<std::uint64_t>(static_cast<long double>(done) * kSteps / total));
        // When nothing changed, the call returns true without asking the window about Cancel.
        if (step == shown->step && file == shown->file) return true;
        // An empty file name keeps the message and file already shown.
        if (file != shown->file && !file.empty()) window.SetMessage(file);
        if (!file.empty()) shown->file = file;
        shown->step = step;
        window.SetPos(static_cast<long long>(step));
        // A true result lets the job go on, and a false result stops it.
        return !window.CheckCancel();
    };
}
