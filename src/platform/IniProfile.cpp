/*
 * Holds an INI text as sections of lines that keep their own text, so a rewrite changes only the
 * entries that were set. Parse splits the text at LF and drops CRs, and each header starts a new
 * section, even one whose name repeats. Section 0 holds the lines before the first header, matches
 * no lookup and is written without a header. Get, Set and Remove act on the first section of a
 * name. ToText rebuilds the text, and WriteFile writes it through durability::ReplaceFile with
 * mode 0600.
 */
#include "platform/IniProfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "platform/Durability.h"
#include "platform/Numbers.h"
#include "platform/TextTrim.h"
#include "platform/WholeFile.h"

namespace {

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// What we write must read back as one line: CR, LF and NUL become blanks, and blanks at the
// ends go, as reading drops them anyway.
std::string Clean(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return std::string(Trim(out));
}

// A header line "[name]": the name runs from the first "[" to the last "]" of the line, so
// a folder path holding "]" stays whole.
std::optional<std::string> HeaderName(std::string_view line)
{
    std::string_view t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    std::size_t close = t.rfind(']');
    if (close == 0 || close == std::string_view::npos) return std::nullopt;
    return std::string(Trim(t.substr(1, close - 1)));
}

bool NameIsWritable(std::string_view name)
{
    return !name.empty() && name.front() != '[' && name.front() != ';' && name.front() != '#' &&
           name.find('=') == std::string_view::npos;
}

}  // namespace

bool CIniProfile::SameSection(std::string_view a, std::string_view b)
{
    // A name beginning with "/" is compared byte for byte. Any other name ignores ASCII case, so
    // "[Options]" and "[options]" are one section.
    if (!a.empty() && a.front() == '/') return a == b;
    return EqualNoCase(a, b);
}

bool CIniProfile::SameName(std::string_view a, std::string_view b)
{
    return EqualNoCase(a, b);
}

CIniProfile CIniProfile::Parse(std::string_view text)
{
    CIniProfile profile;
    profile.m_sections.push_back(Section{});  // lines before the first header
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        // A last line without a newline is still read, and a text ending in "\n" gives no empty
        // line after it, so ToText gives the same lines back.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);  // CRLF files, and stray CRs

        // Header lines are not kept as text: ToText rebuilds them from the name, so "[ a ] ; note"
        // is written back as "[a]".
        if (std::optional<std::string> header = HeaderName(raw)) {
            profile.m_sections.push_back(Section{*header, {}});
            continue;
        }
        Line line;
        line.text = std::string(raw);
        std::string_view t = Trim(raw);
        std::size_t eq = t.find('=');
        // eq > 0 on the trimmed line means a line beginning with "=" is no entry, and lines
        // beginning with ";" or "#" stay comments even when they hold "=".
        if (eq != std::string_view::npos && eq > 0 && t.front() != ';' && t.front() != '#') {
            line.isEntry = true;
            line.name = std::string(Trim(t.substr(0, eq)));
            line.value = std::string(Trim(t.substr(eq + 1)));
            line.isEntry = !line.name.empty();
        }
        // Lines that are no entry, such as blanks, comments and stray text, are kept as they stand
        // and written back unchanged.
        profile.m_sections.back().lines.push_back(std::move(line));
    }
    return profile;
}

Result<CIniProfile> CIniProfile::ReadFile(const std::string& path)
{
    Result<std::string> text = ReadWholeFile(path, kMaxFileBytes);
    if (!text.ok()) return text.status();
    return Parse(*text);
}

std::string CIniProfile::ToText() const
{
    std::string out;
    for (const Section& section : m_sections) {
        // Only section 0 is written without a header.
        if (&section != &m_sections.front()) out += "[" + section.name + "]\n";
        for (const Line& line : section.lines) out += line.text + "\n";
    }
    return out;
}

Status CIniProfile::WriteFile(const std::string& path) const
{
    std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) return IoError("create folder " + target.parent_path().string(), ec.value());
    }
    // A file of the user's own settings: readable by the user alone.
    return durability::ReplaceFile(path, ToText(), 0600);
}

CIniProfile::Section* CIniProfile::FindSection(std::string_view name)
{
    // The search starts at 1, so section 0 never matches, and of several sections of one name the
    // first is the one read and changed.
    for (std::size_t i = 1; i < m_sections.size(); ++i)
        if (SameSection(m_sections[i].name, name)) return &m_sections[i];
    return nullptr;
}

const CIniProfile::Section* CIniProfile::FindSection(std::string_view name) const
{
    return const_cast<CIniProfile*>(this)->FindSection(name);
}

std::optional<std::string> CIniProfile::Get(std::string_view section, std::string_view name) const
{
    // Both names are trimmed, so " Options " finds "[Options]".
    const Section* s = FindSection(Trim(section));
    if (!s) return std::nullopt;
    std::string_view n = Trim(name);
    for (const Line& line : s->lines)
        if (line.isEntry && SameName(line.name, n)) return line.value;
    return std::nullopt;
}

std::string CIniProfile::GetString(std::string_view section, std::string_view name, std::string_view fallback) const
{
    std::optional<std::string> v = Get(section, name);
    return v ? *v : std::string(fallback);
}

long long CIniProfile::GetInt(std::string_view section, std::string_view name, long long fallback) const
{
    std::optional<std::string> v = Get(section, name);
    // A present but empty value ("Key=") goes to ParseIntLoose, not to the fallback.
    return v ? ParseIntLoose(*v) : fallback;
}

void CIniProfile::Set(std::string_view section, std::string_view name, std::string_view value)
{
    // Names are cleaned before the lookup, so "a\nb" is stored and found as "a b" and cannot split
    // into two lines.
    std::string sectionName = Clean(section);
    std::string valueName = Clean(name);
    // A name that would not read back as this entry is refused without notice: an empty name, one
    // beginning with "[", ";" or "#", or one holding "=".
    if (!NameIsWritable(valueName)) return;
    std::string text = Clean(value);

    // Section 0 must exist before a named section is added, or the new section would take its
    // place and be written without its header.
    if (m_sections.empty()) m_sections.push_back(Section{});
    Section* s = FindSection(sectionName);
    if (!s) {
        m_sections.push_back(Section{sectionName, {}});
        s = &m_sections.back();
    }
    for (Line& line : s->lines) {
        if (line.isEntry && SameName(line.name, valueName)) {
            line.value = text;
            // The entry keeps the name as the file spells it, but its spacing around "=" is lost.
            line.text = line.name + "=" + text;
            return;
        }
    }
    // New values go after the section's last entry, before any trailing blank lines.
    auto at = s->lines.end();
    while (at != s->lines.begin() && Trim((at - 1)->text).empty()) --at;
    s->lines.insert(at, Line{valueName + "=" + text, valueName, text, true});
}

void CIniProfile::SetInt(std::string_view section, std::string_view name, long long value)
{
    Set(section, name, FormatInt(value));
}

void CIniProfile::Remove(std::string_view section, std::string_view name)
{
    Section* s = FindSection(Trim(section));
    if (!s) return;
    std::string_view n = Trim(name);
    // Every entry of that name in the first matching section goes, not just the first.
    std::erase_if(s->lines, [&](const Line& line) { return line.isEntry && SameName(line.name, n); });
}

void CIniProfile::RemoveSection(std::string_view section)
{
    // Walking back from the end keeps the indexes still to visit valid as sections are erased.
    // Every section of the name goes, and section 0 never does.
    for (std::size_t i = m_sections.size(); i-- > 1;)
        if (SameSection(m_sections[i].name, Trim(section))) m_sections.erase(m_sections.begin() + static_cast<long>(i));
}

std::vector<std::string> CIniProfile::GetList(std::string_view section, std::string_view prefix, int first) const
{
    std::vector<std::string> items;
    // Reading stops at the first missing number: with File1, File2 and File4 only two items come
    // back.
    for (long long n = first;; ++n) {
        std::optional<std::string> v = Get(section, std::string(prefix) + FormatInt(n));
        if (!v) break;
        items.push_back(std::move(*v));
    }
    return items;
}

void CIniProfile::SetList(std::string_view section, std::string_view prefix, int first, const std::vector<std::string>& items)
{
    for (std::size_t i = 0; i < items.size(); ++i) Set(section, std::string(prefix) + FormatInt(first + static_cast<long long>(i)), items[i]);

    Section* s = FindSection(Trim(section));
    if (!s) return;
    // Numbered entries from `end` up are erased, so a shorter list leaves no old tail. Five old
    // items and two new ones from 1 give an end of 3, and File3 to File5 go. Numbers below `first`
    // stay.
    const long long end = first + static_cast<long long>(items.size());
    std::erase_if(s->lines, [&](const Line& line) {
        // Names no longer than the prefix, or with another prefix, are kept.
        if (!line.isEntry || line.name.size() <= prefix.size() || !EqualNoCase(line.name.substr(0, prefix.size()), prefix))
            return false;
        std::optional<long long> n = ParseInt(std::string_view(line.name).substr(prefix.size()));
        return n && *n >= end;
    });
}

std::vector<std::string> CIniProfile::Sections() const
{
    std::vector<std::string> names;
    for (std::size_t i = 1; i < m_sections.size(); ++i) {
        bool seen = false;
        // Sections of a repeated name are listed once, in the order they first appear.
        for (const std::string& n : names) seen = seen || SameSection(n, m_sections[i].name);
        if (!seen) names.push_back(m_sections[i].name);
    }
    return names;
}
