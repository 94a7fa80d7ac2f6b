// The QUORVEX catalogue lines and the rules that sort them.
#include "tester/quorvex/QuorvexCatalogue.h"

#include <algorithm>
#include <cctype>

#include "database/StringHelpers.h"

namespace quorvex {

namespace {

// Only a one-character letter is upper-cased; an empty or longer string comes back as it is, so
// "p" becomes "P" but "pp" never matches "P" in KeptByMode.
std::string ToUpperLetter(const std::string& letter)
{
    if (letter.size() != 1) return letter;
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0]))));
}

struct FateRule {
    LineFate fate;
    bool (*holds)(const CatalogueEntry& entry, UploadMode mode);
};

// FateOf takes the first rule that holds, so the order decides: a deleted line with a comma in its
// name is BadName, and a deleted line the mode leaves out is Dropped, not Deleted.
constexpr FateRule kFateRules[] = {
    {LineFate::BadName, [](const CatalogueEntry& e, UploadMode) { return !IsFitForCommand(e.test.name); }},
    {LineFate::Dropped, [](const CatalogueEntry& e, UploadMode mode) { return !KeptByMode(e.letter, mode); }},
    {LineFate::Deleted, [](const CatalogueEntry& e, UploadMode) { return e.deleted; }},
};

}  // namespace

std::optional<CatalogueEntry> ReadCatalogueFields(const std::vector<std::string>& f)
{
    if (f.size() < 6) return std::nullopt;
    CatalogueEntry entry;
    entry.test.name = f[0];
    entry.test.cable = f[1].empty() ? "CUSTOM" : f[1];
    std::vector<std::string> parts;
    SplitString(parts, f[2], '/');
    // The date field splits into month, day and year and is rebuilt year first, e.g. "03/15/2024"
    // gives "20240315"; any other number of parts leaves the date empty and the line is refused
    // below.
    if (parts.size() == 3) entry.test.date = parts[2] + parts[0] + parts[1];
    entry.test.time = f[3];
    entry.letter = f[4];
    // Only the exact text "D" marks a deleted test; "d" or " D" does not.
    entry.deleted = f[5] == "D";
    if (entry.test.name.empty() || entry.test.date.empty() || entry.test.time.empty() || entry.letter.empty())
        return std::nullopt;
    return entry;
}

bool KeptByMode(const std::string& letter, UploadMode mode)
{
    const std::string upper = ToUpperLetter(letter);
    // Every mode other than passed-only and failed-only keeps every letter.
    return mode == kUploadPassed ? upper == "P" : mode == kUploadFailed ? upper == "F" : true;
}

bool IsFitForCommand(const std::string& name)
{
    return std::none_of(name.begin(), name.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        // A comma, any byte below 0x20 and DEL make the name unfit; bytes from 0x80 up are
        // allowed.
        return ch == ',' || u < 0x20 || u == 0x7F;
    });
}

LineFate FateOf(const CatalogueEntry& entry, UploadMode mode)
{
    for (const FateRule& rule : kFateRules)
        if (rule.holds(entry, mode)) return rule.fate;
    return LineFate::Listed;
}

}  // namespace quorvex
