// The grid's display properties (lines, column headers, colours) and their defaults in the
// settings section "Grid", which a job window reads when it opens and the display-properties
// dialog writes only when asked to save them as the default.
#pragma once
#include <string>

class CIniProfile;
class IProfileWriter;

struct GridDisplay {
    bool gridLines = true;
    bool columnHeaders = true;
    // Colours as "#rrggbb".
    std::string background = "#ffffff";
    std::string text = "#000000";
    std::string lines = "#c0c0c0";

    bool operator==(const GridDisplay&) const = default;
};

// The saved defaults; a value missing or unreadable keeps its built-in default.
GridDisplay LoadGridDisplay(const CIniProfile& profile);
// False when a value could not be written.
bool SaveGridDisplay(IProfileWriter& profile, const GridDisplay& display);
