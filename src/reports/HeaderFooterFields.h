// The six header and footer parts as the print settings keep them, and the choices each part
// offers: one table that the report expands and the header and footer dialog edits.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/PrintSettings.h"
#include "seams/StringIds.h"

// The chosen field of one part (stored as the key of its choice) and its custom text.
struct HeaderFooterField {
    std::string PrintSettings::*choice;
    std::string PrintSettings::*text;
};

inline constexpr std::size_t kHeaderFooterPartCount = 6;
// Left, centre and right header, then left, centre and right footer.
inline constexpr std::array<HeaderFooterField, kHeaderFooterPartCount> kHeaderFooterFields{{
    {&PrintSettings::LeftHeader, &PrintSettings::LeftHeaderText},
    {&PrintSettings::CenterHeader, &PrintSettings::CenterHeaderText},
    {&PrintSettings::RightHeader, &PrintSettings::RightHeaderText},
    {&PrintSettings::LeftFooter, &PrintSettings::LeftFooterText},
    {&PrintSettings::CenterFooter, &PrintSettings::CenterFooterText},
    {&PrintSettings::RightFooter, &PrintSettings::RightFooterText},
}};

// The choices of every part in list order: nothing (no text), then the texts of these strings.
inline constexpr std::array<StringId, 8> kHeaderFooterChoices{
    0, ids::kFieldCompany, ids::kFieldPage, ids::kFieldPageNumber, ids::kFieldDate, ids::kFieldDateTime,
    ids::kFieldCustomText, ids::kFieldLogo};
inline constexpr int kCustomTextChoice = 6;
inline constexpr int kLogoChoice = 7;

// What each choice is stored as: a word of no language, so that the choices survive a switch
// of the language.
inline constexpr std::array<std::string_view, 8> kHeaderFooterChoiceKeys{
    "", "Company", "Page", "PageNumber", "Date", "DateTime", "CustomText", "Logo"};

// The list entry of a stored choice: 0 for an empty text, the entry of its key, or, for
// settings that kept the display text of a choice, the first entry whose text in the current
// language (`label`) is that text, else the first that begins with it in any letter case.
// -1 when it names no choice (the text of another language).
int HeaderFooterChoiceOf(std::string_view stored, const std::function<std::string(StringId)>& label);
