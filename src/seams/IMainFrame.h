// The main window as the core sees it: the first status pane and the menus.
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
};
