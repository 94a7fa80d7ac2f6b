#include "reports/CellLayout.h"

#include <algorithm>

namespace {

// Parts of `total` handed out in proportion to `weights` (summing to `sum`), rounded so that
// the parts add up to `total` exactly.
std::vector<int> Apportion(const std::vector<int>& weights, long long sum, int total)
{
    std::vector<int> parts(weights.size(), 0);
    long long before = 0, given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        before += weights[i];
        const long long upTo = before * total / sum;
        parts[i] = static_cast<int>(upTo - given);
        given = upTo;
    }
    return parts;
}

// Bytes of the UTF-8 character that starts at `at`.
std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - at;
}

// FitColumnWidths' first step: needs met from spare room, the least lacking first.
std::vector<int> FitNeeds(std::span<const int> widths, std::span<const int> needed)
{
    std::vector<int> out(widths.begin(), widths.end());
    std::vector<int> lacking(out.size(), 0), spare(out.size(), 0);
    long long lack = 0, room = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int need = i < needed.size() ? needed[i] : 0;
        lacking[i] = std::max(0, need - out[i]);
        spare[i] = std::max(0, out[i] - need);
        lack += lacking[i];
        room += spare[i];
    }
    if (lack == 0 || room == 0) return out;
    // The columns that lack least are served first: a short word made whole is worth more than
    // a little less wrapping of a long text, which breaks at its blanks anyway.
    std::vector<std::size_t> order(out.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lacking[a] < lacking[b]; });
    long long left = room;
    for (std::size_t i : order) {
        const long long gain = std::min<long long>(lacking[i], left);
        out[i] += static_cast<int>(gain);
        left -= gain;
    }
    const int moved = static_cast<int>(room - left);
    const std::vector<int> losses = Apportion(spare, room, moved);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] -= losses[i];
    return out;
}

// Columns below their least widths raised to them from the columns above theirs, each giving in
// proportion to what it has beyond its least; false, changing nothing, when the least widths
// do not fit.
bool RaiseToLeast(std::vector<int>& out, std::span<const int> least)
{
    std::vector<int> floor(out.size(), 0), excess(out.size(), 0);
    long long total = 0, leastSum = 0, shortfall = 0, room = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        floor[i] = i < least.size() ? least[i] : 0;
        total += out[i];
        leastSum += floor[i];
        shortfall += std::max(0, floor[i] - out[i]);
        excess[i] = std::max(0, out[i] - floor[i]);
        room += excess[i];
    }
    if (leastSum > total) return false;
    if (shortfall == 0) return true;
    const std::vector<int> losses = Apportion(excess, room, static_cast<int>(shortfall));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = std::max(out[i], floor[i]) - losses[i];
    return true;
}

}  // namespace

std::vector<int> FitColumnWidths(std::span<const int> widths, std::span<const int> needed, std::span<const int> least,
                                 std::span<const int> firm)
{
    std::vector<int> out = FitNeeds(widths, needed);
    if (!RaiseToLeast(out, least)) RaiseToLeast(out, firm);
    return out;
}

std::vector<ColumnBand> ColumnBands(std::span<const int> widths, std::span<const int> needed,
                                    std::span<const int> least, std::span<const int> firm, std::size_t repeated)
{
    const std::size_t count = widths.size();
    auto at = [](std::span<const int> values, std::size_t i) { return i < values.size() ? values[i] : 0; };
    long long total = 0;
    for (int width : widths) total += width;
    repeated = std::min(repeated, count);
    long long opening = 0;
    for (std::size_t i = 0; i < repeated; ++i) opening += at(firm, i);

    std::vector<ColumnBand> bands;
    for (std::size_t next = repeated; next < count || bands.empty();) {
        ColumnBand band;
        for (std::size_t i = 0; i < repeated; ++i) band.columns.push_back(i);
        long long used = opening;
        while (next < count && (band.columns.size() == repeated || used + at(firm, next) <= total)) {
            used += at(firm, next);
            band.columns.push_back(next++);
        }
        std::vector<int> own, bandNeeded, bandLeast, bandFirm;
        for (std::size_t i : band.columns) {
            own.push_back(widths[i]);
            bandNeeded.push_back(at(needed, i));
            bandLeast.push_back(at(least, i));
            bandFirm.push_back(at(firm, i));
        }
        long long ownSum = 0;
        for (int width : own) ownSum += width;
        const std::vector<int> shared =
            ownSum > 0 ? Apportion(own, ownSum, static_cast<int>(total)) : std::vector<int>(own.size(), 0);
        band.widths = FitColumnWidths(shared, bandNeeded, bandLeast, bandFirm);
        bands.push_back(std::move(band));
    }
    return bands;
}

int LeastWidth(std::string_view text, const TextMeasure& measure)
{
    int widest = 0;
    std::size_t start = 0;  // of the piece being read
    auto close = [&](std::size_t end) {
        if (end > start) widest = std::max(widest, measure(text.substr(start, end - start)));
    };
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text, at);
        if (text[at] == ' ') {
            close(at);
            start = at + 1;
        } else if (text[at] == '/' || text[at] == '-') {
            close(at + 1);
            start = at + 1;
        } else if (length >= 3) {
            close(at);
            start = at;
            close(at + length);
            start = at + length;
        }
        at += length;
    }
    close(text.size());
    return widest;
}

std::vector<std::string> WrapText(std::string_view text, int width, const TextMeasure& measure)
{
    if (measure(text) <= width) return {std::string(text)};
    std::vector<std::string> lines;
    std::string line;
    // `word` follows the line after `joiner`: a blank where the text had one, nothing after a
    // slash or a hyphen, which end the piece before them.
    auto add = [&](std::string_view word, std::string_view joiner) {
        const std::string joined = line.empty() ? std::string(word) : line + std::string(joiner) + std::string(word);
        if (measure(joined) <= width) {
            line = joined;
            return;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word too wide for a line of its own goes on character by character, at least one
        // a line.
        for (std::size_t at = 0; at < word.size();) {
            const std::string_view c = word.substr(at, CharacterLength(word, at));
            if (!line.empty() && measure(line + std::string(c)) > width) {
                lines.push_back(std::move(line));
                line.clear();
            }
            line += c;
            at += c.size();
        }
    };
    std::string_view joiner = " ";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find_first_of(" /-", at), text.size());
        if (end < text.size() && text[end] != ' ') {
            add(text.substr(at, end + 1 - at), joiner);
            joiner = "";
        } else {
            if (end > at) add(text.substr(at, end - at), joiner);
            joiner = " ";
        }
        at = end + 1;
    }
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}
