/*
 * Chooses the popups by whether the job lies in the wastebasket, and picks the menu-bar position
 * to replace from the items' titles.
 */
#include "browse/JobMenuSwap.h"

namespace {
constexpr std::size_t kFewestItems = 5;  // the job window's menu bar has more than four
}

ResourceId JobPopupMenuId(bool inWastebasket) { return inWastebasket ? res::kMenuWastebasketPopup : res::kMenuJobPopup; }

ResourceId GridPopupMenuId(bool inWastebasket)
{
    return inWastebasket ? res::kMenuGridWastebasketPopup : res::kMenuGridPopup;
}

int JobPopupPosition(const std::vector<std::string>& titles, const std::string& jobTitle)
{
    if (titles.size() < kFewestItems) return -1;
    return titles[1] == jobTitle ? 1 : 2;
}
