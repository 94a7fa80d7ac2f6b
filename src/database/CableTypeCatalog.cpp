/*
 * Builds two lookups of cable types, one by name and one by number, from the catalogue strings,
 * and answers each lookup with a copied entry or a filled default. Load parses each string with
 * ParseEntry and stores each valid entry in both maps. A miss goes through FillMiss, which takes
 * its class letter from ClassOfKind.
 */
#include "database/CableTypeCatalog.h"

#include <vector>

#include "database/ProgramGlobals.h"
#include "platform/Numbers.h"
#include "seams/StringIds.h"

int CCableTypeCatalog::Load()
{
    m_byName.clear();
    m_byNumber.clear();
    // Each valid entry goes into both maps, so two strings sharing a number but not a name leave
    // the earlier one reachable by name only.
    for (StringId id = ids::kCableTypeFirst; id <= ids::kCableTypeLast; ++id) {
        std::optional<CCableType> entry = ParseEntry(theGlobals.String(id));
        if (!entry) continue;
        m_byName[entry->m_strName] = *entry;
        m_byNumber[entry->m_nNumber] = *entry;
    }
    return 1;
}

std::optional<CCableType> CCableTypeCatalog::ParseEntry(std::string_view text)
{
    // Six fields, each closed by ";", and nothing after the last.
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        std::size_t semi = text.find(';');
        // A trailing piece with no ";" rejects the whole string, so "1;a;b;c;T;d" fails while
        // "1;a;b;c;T;d;" splits into six fields; an empty string gives no fields and fails the
        // count.
        if (semi == std::string_view::npos) return std::nullopt;
        fields.push_back(text.substr(0, semi));
        text.remove_prefix(semi + 1);
    }
    if (fields.size() != 6) return std::nullopt;

    std::optional<long long> number = ParseInt(fields[0]);
    // The range is checked before narrowing, so a value outside int is refused rather than
    // wrapped.
    if (!number || *number < -2147483647LL - 1 || *number > 2147483647LL) return std::nullopt;
    if (fields[1].empty() || fields[2].empty() || fields[3].empty() || fields[5].empty()) return std::nullopt;
    if (fields[4].size() != 1) return std::nullopt;

    CCableType entry;
    entry.m_nNumber = static_cast<int>(*number);
    entry.m_strName = std::string(fields[1]);
    entry.m_strText2 = std::string(fields[2]);
    entry.m_strText3 = std::string(fields[3]);
    entry.m_cClass = fields[4][0];
    entry.m_strText4 = std::string(fields[5]);
    return entry;
}

char CCableTypeCatalog::ClassOfKind(int kind)
{
    switch (kind) {
    case 0: return 'U';
    case 1600: return 'C';
    case 1700: return 'F';
    default: return 'T';
    }
}

void CCableTypeCatalog::FillMiss(CCableType& out, int number, const std::string& name, int kind) const
{
    out.m_nNumber = number;
    out.m_strName = name;
    out.m_strText2 = name;
    out.m_strText3 = theGlobals.String(ids::kCableStandardUnknown);
    out.m_cClass = ClassOfKind(kind);
    out.m_strText4 = theGlobals.String(ids::kNotApplicable);
}

bool CCableTypeCatalog::LookupByName(const std::string& name, CCableType& out, int kind) const
{
    if (auto it = m_byName.find(name); it != m_byName.end()) {
        out = it->second;
        return true;
    }
    FillMiss(out, -1, name, kind);
    return false;
}

bool CCableTypeCatalog::LookupByNumber(int number, CCableType& out, int kind) const
{
    if (auto it = m_byNumber.find(number); it != m_byNumber.end()) {
        out = it->second;
        return true;
    }
    FillMiss(out, number, FormatInt(number), kind);
    return false;
}
