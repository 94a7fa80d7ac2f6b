// The print page settings the application keeps for every report: header and footer choices
// and texts, logo, paper, printer and margins. Stored in the settings section "Printing".
#pragma once
#include <string>

#include "seams/Geometry.h"

struct PrintSettings {
    // The chosen field of each header and footer part, as the key of its choice (older settings
    // hold its display text).
    std::string LeftHeader, CenterHeader, RightHeader;
    std::string LeftFooter, CenterFooter, RightFooter;
    // The custom texts of the six parts.
    std::string LeftHeaderText, CenterHeaderText, RightHeaderText;
    std::string LeftFooterText, CenterFooterText, RightFooterText;
    std::string LogoFilename;  // path of a bitmap file, or empty
    int PaperSize = 0;         // a printer paper-size code (1 = letter)
    int Orientation = 0;       // 1 portrait, 2 landscape
    std::string PrinterDevice, PrinterDriver, PrinterPort;
    // 1/1000 inch while the length unit is feet, 1/100 mm while it is metres.
    IntRect Margins;
    IntRect MinMargins;

    bool operator==(const PrintSettings&) const = default;
};
