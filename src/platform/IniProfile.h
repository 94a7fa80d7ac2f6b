// The program's settings file: an INI text of [section] headers and name=value lines, kept in
// memory with every line it held, so that entries nobody here knows are written back as read.
//
// Matching follows the profile functions the settings were designed on: section and value
// names compare without regard to ASCII case, and blanks around names and values are dropped.
// A section whose name starts with "/" is a database folder path and compares exactly, since
// two folders differing only in case are two databases on Linux.
//
// Outside text (operator names, folder paths, header texts) cannot change the file's
// structure: a CR, LF or NUL in a section, name or value is written as a blank, and a section
// header is read up to the last "]" of its line.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

class CIniProfile {
public:
    CIniProfile() = default;

    // Parses INI text; never fails. Lines that are neither a header nor name=value (comments,
    // blank lines, stray text) are kept for writing and otherwise ignored.
    static CIniProfile Parse(std::string_view text);
    // Far more than any settings file holds.
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
    // Reads a file; NotFound when it does not exist (callers start from an empty profile),
    // Io when it cannot be read, Range when it is larger than kMaxFileBytes.
    [[nodiscard]] static Result<CIniProfile> ReadFile(const std::string& path);

    // The whole profile as text, LF line ends.
    std::string ToText() const;
    // Writes a new file beside `path`, flushes it and renames it over `path`: a failure at
    // any step leaves the old file as it was. Creates missing parent folders.
    [[nodiscard]] Status WriteFile(const std::string& path) const;

    // The value, or nullopt when the section or name is missing. An empty value is a value.
    std::optional<std::string> Get(std::string_view section, std::string_view name) const;
    std::string GetString(std::string_view section, std::string_view name, std::string_view fallback) const;
    // The value read as atoi does (0 for text without a leading number); `fallback` when missing.
    long long GetInt(std::string_view section, std::string_view name, long long fallback) const;

    // Sets a value, adding the section and name at their ends when missing. An empty name is
    // ignored; a name is also refused when it starts with "[" or holds "=", since it would
    // read back as something else.
    void Set(std::string_view section, std::string_view name, std::string_view value);
    void SetInt(std::string_view section, std::string_view name, long long value);
    void Remove(std::string_view section, std::string_view name);
    void RemoveSection(std::string_view section);

    // Numbered lists: values prefix + n for n = first, first + 1, ..., ended by the first
    // missing one.
    std::vector<std::string> GetList(std::string_view section, std::string_view prefix, int first) const;
    // Writes the items as a numbered list and removes every numbered value of that prefix
    // from first + size() up, so that reading the list gives back exactly these items.
    void SetList(std::string_view section, std::string_view prefix, int first, const std::vector<std::string>& items);

    // Section names in file order (each once, as first written).
    std::vector<std::string> Sections() const;

private:
    struct Line {
        std::string text;   // the line as it will be written
        std::string name;   // for a name=value line: the name, trimmed; empty otherwise
        std::string value;  // for a name=value line: the value, trimmed
        bool isEntry = false;
    };
    struct Section {
        std::string name;  // empty for the lines before the first header
        std::vector<Line> lines;
    };

    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;
    static bool SameSection(std::string_view a, std::string_view b);
    static bool SameName(std::string_view a, std::string_view b);

    std::vector<Section> m_sections;
};
