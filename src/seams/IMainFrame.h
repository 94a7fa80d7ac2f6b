// The main window as the core sees it: the first status pane, the menus and the backup's
// notices.
#pragma once
#include <cstdint>
#include <string>

class IMainFrame {
public:
    virtual ~IMainFrame() = default;
    virtual std::string GetStatusText() const = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetStatusTextId(std::uint32_t stringId) = 0;
    virtual void ResetMenus() = 0;
    // The backup's two notices, handled once the event loop is back: after a backup the
    // tables are opened again; after a restore, with `reopen`, the database `folder` is.
    // `succeeded` says whether the archive's work was done.
    virtual void PostBackupDone(bool /*succeeded*/) {}
    virtual void PostRestoreDone(bool /*succeeded*/, bool /*reopen*/, const std::string& /*folder*/) {}
};
