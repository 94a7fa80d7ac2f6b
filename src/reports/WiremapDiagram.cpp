/*
 * Splits a Wiremap row's Data string into its map, pair number and second map, lays out the
 * diagram's rows and pin columns for paper or screen, and turns the map into the straight lines
 * that draw it. The layout functions only place rectangles, and WiremapLines reads positions back
 * through PinX, NearY and FarY. Each hexadecimal group of a map is decoded into one word per near
 * pin: the low bits up to kWiremapShieldBit name far pins, and kNearBracket and kFarBracket choose
 * whether that group draws wires or a bracket. PairCombination and PinLetters prepare the texts
 * under and beside the diagram.
 */
#include "reports/WiremapDiagram.h"

#include <algorithm>
#include <cstdlib>

#include "database/WiremapData.h"
#include "platform/Numbers.h"

namespace {

// Any character of a map that is not a hexadecimal digit reads as this digit.
constexpr unsigned kDiagramNonHexDigit = 12;
// Bracket flags of a decoded group word, bits 11 and 10, above every pin bit; WiremapLines
// switches on the two together.
constexpr unsigned kNearBracket = 0x800;
constexpr unsigned kFarBracket = 0x400;
constexpr unsigned kBothBrackets = kNearBracket | kFarBracket;

// Heights of the near and far bars, in logical units, on paper and on screen.
constexpr int kPaperPad = 4;
constexpr int kScreenPad = 8;

// The pair names each pair number 1 to 6 joins, as indexes of PairA to PairD.
constexpr int kCombinations[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

// With y up, a row that starts at `top` ends at top - height; it spans the diagram's full width.
IntRect RowBelow(const IntRect& diagram, int top, int height)
{
    return {diagram.left, top, diagram.right, top - height};
}

// The wires from near pin `near` to each far pin whose bit `word` holds.
void AddWires(std::vector<WireLine>& out, const WiremapLayout& layout, int near, unsigned word)
{
    // Every pin bit from 0 through the shield bit is tested, so a word can fan out to several far
    // pins. For example, word 0x5 from near pin 0 gives a black wire to far pin 0 and a red one to
    // far pin 2.
    for (int far = 0; far <= static_cast<int>(kWiremapShieldBit); ++far)
        if (word & (1u << far))
            out.push_back({layout.PinX(near), layout.NearY(), layout.PinX(far), layout.FarY(), far != near});
}

// The position of the lowest set pin bit, or -1 when the word names no pin.
int LowestPin(unsigned word)
{
    for (int pin = 0; pin <= static_cast<int>(kWiremapShieldBit); ++pin)
        if (word & (1u << pin)) return pin;
    return -1;
}

// A bracket from pin a to pin b, `depth` away from the bar edge at y (negative: downward).
void AddBracket(std::vector<WireLine>& out, const WiremapLayout& layout, int a, int b, int y, int depth)
{
    // Two vertical legs of length `depth` at both pins, joined across their ends, all red. For
    // example, with y 100 and depth -5 the legs run from 100 down to 95 and the crossbar lies at
    // 95.
    const int xa = layout.PinX(a), xb = layout.PinX(b);
    out.push_back({xa, y, xa, y + depth, true});
    out.push_back({xb, y, xb, y + depth, true});
    out.push_back({xa, y + depth, xb, y + depth, true});
}

}  // namespace

WiremapParts SplitWiremapData(std::string_view data)
{
    WiremapParts parts;
    // A comma at index 0 is not a separator, so ",AB" stays whole as the map. For example,
    // "3F:2,AB" gives map "3F", pair number "2" and second map "AB".
    const std::size_t comma = data.find(',');
    if (comma != std::string_view::npos && comma > 0) {
        parts.secondMap = data.substr(comma + 1);
        data = data.substr(0, comma);
    }
    // The colon is looked for only in the part before the comma, so a colon inside the second map
    // never splits the pair number.
    const std::size_t colon = data.find(':');
    if (colon == std::string_view::npos) {
        parts.map = data;
        parts.pairNumber = "0";
    } else {
        parts.map = data.substr(0, colon);
        parts.pairNumber = data.substr(colon + 1);
    }
    return parts;
}

IntRect WiremapLayout::Column(const IntRect& row, int k) const
{
    // Columns begin at diagram.left and are all exactly `column` wide; any remainder left by the
    // division in LayoutWiremap stays unused at the right edge.
    return {diagram.left + k * column, row.top, diagram.left + (k + 1) * column, row.bottom};
}

int WiremapLayout::PinX(int k) const
{
    // For example, with left 0 and column 30, pin 2 sits at 60 + 15 = 75.
    return diagram.left + k * column + column / 2;
}

WiremapLayout LayoutWiremap(const IntRect& diagram, int lineHeight, int pad, int gap)
{
    WiremapLayout layout;
    layout.diagram = diagram;
    // Integer division, so the columns together may be up to kWiremapGroups - 1 units narrower
    // than the diagram.
    layout.column = (diagram.right - diagram.left) / kWiremapGroups;
    // `top` walks downward through the rows. The gap is skipped between the bars, so the rows use
    // 3 * lineHeight + 2 * pad + gap of the height.
    int top = diagram.top;
    layout.nearLetters = RowBelow(diagram, top, lineHeight);
    top -= lineHeight;
    layout.nearBar = RowBelow(diagram, top, pad);
    top -= pad + gap;
    layout.farBar = RowBelow(diagram, top, pad);
    top -= pad;
    layout.farLetters = RowBelow(diagram, top, lineHeight);
    top -= lineHeight;
    layout.pairText = RowBelow(diagram, top, lineHeight);
    return layout;
}

IntRect WiremapNameBox(const IntRect& body, int lineHeight, int nameWidth)
{
    // The box is the wider of a sixth of the body and the width the name needs, and it is always
    // six lines high.
    const int width = std::max((body.right - body.left) / 6, nameWidth);
    return {body.left, body.top, body.left + width, body.top - 6 * lineHeight};
}

WiremapLayout PaperWiremapLayout(const IntRect& body, int lineHeight, int nameWidth)
{
    const int xL = WiremapNameBox(body, lineHeight, nameWidth).right;
    // The diagram starts where the name box ends and takes a third of the remaining width. For
    // example, a body from 0 to 900 with a box ending at 150 gives a diagram from 150 to 400.
    const IntRect diagram{xL, body.top, xL + (body.right - xL) / 3, body.top - 6 * lineHeight};
    // With a gap of two lines, the rows fill 58 of the diagram's 60 units when lineHeight is 10.
    return LayoutWiremap(diagram, lineHeight, kPaperPad, 2 * lineHeight);
}

WiremapLayout ScreenWiremapLayout(const IntRect& body, int lineHeight)
{
    const int dx = (body.right - body.left) / 10;
    // abs keeps dy positive whichever way top and bottom are ordered.
    const int dy = std::abs(body.top - body.bottom) / 10;
    const IntRect diagram{body.left + dx - kScreenShiftLeft, body.top - dy, body.right - dx - kScreenShiftLeft,
                          body.bottom + dy};
    // The gap takes whatever height the three text rows and two bars leave. For example, a diagram
    // 200 high with lineHeight 20 leaves a gap of 200 - 60 - 16 = 124.
    const int gap = std::abs(diagram.top - diagram.bottom) - 3 * lineHeight - 2 * kScreenPad;
    return LayoutWiremap(diagram, lineHeight, kScreenPad, gap);
}

std::vector<WireLine> WiremapLines(const WiremapLayout& layout, const WiremapParts& parts, int bracketDepth)
{
    std::vector<WireLine> lines;
    for (int near = 0; near < kWiremapGroups; ++near) {
        // Any character that is not a hex digit decodes as kDiagramNonHexDigit rather than
        // failing.
        const unsigned word = DecodeWiremapGroup(parts.map, near, kDiagramNonHexDigit);
        // No bracket flag draws plain wires; a single flag draws a bracket from this pin to the
        // lowest pin it names, hanging below the near bar or standing above the far bar.
        switch (word & kBothBrackets) {
        case 0: AddWires(lines, layout, near, word); break;
        // A group joined at one end but naming no pin has nothing to bracket to.
        case kNearBracket:
            if (const int pin = LowestPin(word); pin >= 0)
                AddBracket(lines, layout, near, pin, layout.NearY(), -bracketDepth);
            break;
        case kFarBracket:
            if (const int pin = LowestPin(word); pin >= 0)
                AddBracket(lines, layout, near, pin, layout.FarY(), bracketDepth);
            break;
        default: break;  // both: only the second map draws it
        }
    }
    // The second map adds only those groups that carry both flags. These are the groups the first
    // map skipped, and they are drawn after everything else.
    if (!parts.secondMap.empty()) {
        for (int near = 0; near < kWiremapGroups; ++near) {
            const unsigned word = DecodeWiremapGroup(parts.secondMap, near, kDiagramNonHexDigit);
            if ((word & kBothBrackets) == kBothBrackets) AddWires(lines, layout, near, word);
        }
    }
    return lines;
}

std::string PairCombination(std::string_view pairNumber, const std::array<std::string, 4>& pairNames)
{
    const long long number = ParseIntLoose(pairNumber);
    // Only 1 to 6 index kCombinations; any other result, including 0 when Data had no colon, gives
    // an empty string.
    if (number < 1 || number > static_cast<long long>(std::size(kCombinations))) return {};
    // For example, "5" selects {1, 3}, giving " " + pairNames[1] + "-" + pairNames[3].
    const int* pair = kCombinations[number - 1];
    return " " + pairNames[static_cast<std::size_t>(pair[0])] + "-" + pairNames[static_cast<std::size_t>(pair[1])];
}

std::array<std::string, 9> PinLetters(std::string_view letters)
{
    std::array<std::string, 9> out;
    std::size_t pin = 0;
    for (char c : letters) {
        // A UTF-8 continuation byte (10xxxxxx) belongs to the character before it and is never
        // split from it.
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        // A new character moves on to the next pin only once the current one holds something. The
        // tenth character ends the loop, so at most nine are kept. For example, "AÄB" fills pins
        // 0, 1 and 2, with both bytes of Ä in pin 1.
        if (!continuation && !out[pin].empty() && ++pin == out.size()) break;
        out[pin] += c;
    }
    return out;
}
