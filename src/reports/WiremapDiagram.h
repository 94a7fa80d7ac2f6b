// The wire-map diagram worked out before anything is drawn: the parts of a Wiremap row's
// Data, where the letters, bars and pins stand, and the wires and brackets between the pins.
// Coordinates are the canvas's logical units, y up.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "seams/Geometry.h"

// How far left of the report body's centre the diagram stands; the verdict above it follows.
inline constexpr int kScreenShiftLeft = 20;

// Data is "map[:pair number][,second map]"; see SplitWiremapData.
struct WiremapParts {
    std::string map;
    std::string pairNumber;  // decimal; "0" when Data has no ":"
    std::string secondMap;   // empty when Data has none
};

// A "," after the first character starts the second map (one at the very start is kept with
// the map); then a ":" ends the map and starts the pair number.
WiremapParts SplitWiremapData(std::string_view data);

// The diagram's rows from its top down: near-end letters (h), near bar (pad), the gap, far
// bar (pad), far-end letters (h), the pair text (h), all as wide as the diagram, which has
// nine pin columns of equal width.
struct WiremapLayout {
    IntRect diagram;
    int column = 0;  // width of one pin column
    IntRect nearLetters, nearBar, farBar, farLetters, pairText;

    // Column k (0 to 8) of a row.
    IntRect Column(const IntRect& row, int k) const;
    // The x of pin position k, the middle of its column.
    int PinX(int k) const;
    int NearY() const { return nearBar.bottom; }
    int FarY() const { return farBar.top; }
};

WiremapLayout LayoutWiremap(const IntRect& diagram, int lineHeight, int pad, int gap);

// On paper: the section's name box (a sixth of the body, or `nameWidth` when the name needs
// more, six lines high) and the diagram, a third of what is right of it, with 4-unit bars two
// lines apart.
IntRect WiremapNameBox(const IntRect& body, int lineHeight, int nameWidth = 0);
WiremapLayout PaperWiremapLayout(const IntRect& body, int lineHeight, int nameWidth = 0);
// On a measurement page the diagram fills the body less a tenth on each side, moved 20 units
// left, with 8-unit bars and the rest of its height between them.
WiremapLayout ScreenWiremapLayout(const IntRect& body, int lineHeight);

// One straight line of the diagram: a wire, or a side of a bracket.
struct WireLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool red = false;
    bool operator==(const WireLine&) const = default;
};

// Every wire and bracket of the map, then the wires the second map adds, in drawing order.
// A wire is black when it joins a pin to the same pin, red otherwise; brackets are red and
// reach `bracketDepth` below the near bar or above the far bar.
std::vector<WireLine> WiremapLines(const WiremapLayout& layout, const WiremapParts& parts, int bracketDepth);

// " X-Y" for pair numbers 1 to 6, with X and Y two of the cable's four pair names, in the
// order A-B, A-C, A-D, B-C, B-D, C-D; empty for any other number.
std::string PairCombination(std::string_view pairNumber, const std::array<std::string, 4>& pairNames);

// The first nine characters (UTF-8) of the pin-letter text, one per pin position; a text
// shorter than nine leaves the rest empty.
std::array<std::string, 9> PinLetters(std::string_view letters);
