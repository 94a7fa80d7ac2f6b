/*
 * Loads and saves the grid's display defaults through two tables of pointers to members, one for
 * the on/off flags and one for the colours, so loading and saving walk the same names in the same
 * section.
 */
#include "browse/GridDisplay.h"

#include <cctype>

#include "platform/IniProfile.h"
#include "seams/IProfileWriter.h"

namespace {
constexpr const char* kSection = "Grid";

struct Flag {
    const char* name;
    bool GridDisplay::*member;
};
constexpr Flag kFlags[] = {{"GridLines", &GridDisplay::gridLines}, {"ColumnHeaders", &GridDisplay::columnHeaders}};

struct Colour {
    const char* name;
    std::string GridDisplay::*member;
};
constexpr Colour kColours[] = {{"Background", &GridDisplay::background},
                               {"TextColor", &GridDisplay::text},
                               {"LineColor", &GridDisplay::lines}};

bool IsColour(const std::string& text)
{
    // Only '#' and six hex digits pass; for example "#C0c0c0" passes, while "#fff" fails and keeps
    // the default.
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}
}  // namespace

GridDisplay LoadGridDisplay(const CIniProfile& profile)
{
    GridDisplay display;
    for (const Flag& f : kFlags) {
        // The fallback -1 matches neither 0 nor 1, so a missing value, or any other number such as
        // 2, leaves the built-in default.
        const long long value = profile.GetInt(kSection, f.name, -1);
        if (value == 0 || value == 1) display.*f.member = value == 1;
    }
    for (const Colour& c : kColours) {
        const std::string value = profile.GetString(kSection, c.name, "");
        if (IsColour(value)) display.*c.member = value;
    }
    return display;
}

bool SaveGridDisplay(IProfileWriter& profile, const GridDisplay& display)
{
    bool ok = true;
    // The write comes before `&& ok`, so one failed value does not stop the later ones from being
    // written.
    for (const Flag& f : kFlags) ok = profile.WriteProfileString(kSection, f.name, display.*f.member ? "1" : "0") && ok;
    for (const Colour& c : kColours) ok = profile.WriteProfileString(kSection, c.name, display.*c.member) && ok;
    return ok;
}
