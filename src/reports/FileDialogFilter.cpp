/*
 * Converts the language files' "description|pattern|..." filter strings into Qt-style "description
 * (patterns)" entries and takes a filter's extension back out. Splitting keeps empty fields, so an
 * empty description ends the list. A description's own parenthesised part is dropped and rebuilt
 * from the pattern field.
 */
#include "reports/FileDialogFilter.h"

namespace {

// Empty fields are kept: "a||b" gives {"a", "", "b"}, and "" gives {""}.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type begin = 0;
    for (;;) {
        const std::string::size_type end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) return parts;
        begin = end + 1;
    }
}

std::string Trimmed(std::string text)
{
    // Text of only blanks and tabs becomes empty.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "Bitmap Files (*.bmp)" -> "Bitmap Files".
std::string WithoutPatterns(std::string description)
{
    description = Trimmed(description);
    if (!description.empty() && description.back() == ')') {
        const auto open = description.rfind('(');
        // open > 0 keeps a description that is nothing but a parenthesis.
        if (open != std::string::npos && open > 0) description = Trimmed(description.substr(0, open));
    }
    return description;
}

}  // namespace

std::vector<std::string> FileDialogFilters(const std::string& designed)
{
    std::vector<std::string> filters;
    const std::vector<std::string> parts = Split(designed, '|');
    // Fields are read in pairs; an odd last field is ignored, and the "||" ending gives an empty
    // description that stops the loop.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        std::string patterns;
        for (const std::string& raw : Split(parts[i + 1], ';')) {
            std::string pattern = Trimmed(raw);
            if (pattern.empty()) continue;
            if (pattern == "*.*") pattern = "*";
            patterns += (patterns.empty() ? "" : " ") + pattern;
        }
        if (patterns.empty()) continue;
        // "CSV Files (*.csv)" with "*.csv; *.txt" gives "CSV Files (*.csv *.txt)".
        filters.push_back(WithoutPatterns(parts[i]) + " (" + patterns + ")");
    }
    return filters;
}

std::string FilterExtension(const std::string& designed, int index)
{
    const std::vector<std::string> filters = FileDialogFilters(designed);
    if (index < 0 || static_cast<std::size_t>(index) >= filters.size()) return {};
    const std::string& filter = filters[static_cast<std::size_t>(index)];
    const auto open = filter.rfind('(');
    // The first pattern runs from after the last '(' to the first blank or ')'.
    const std::string first = filter.substr(open + 1, filter.find_first_of(" )", open + 1) - open - 1);
    // Only "*." followed by at least one character and no further wildcards is taken: "*.csv"
    // gives "csv", while "*", "*." and "*.c*" give empty.
    if (first.rfind("*.", 0) != 0 || first.find_first_of("*?[", 2) != std::string::npos || first.size() == 2) return {};
    return first.substr(2);
}
