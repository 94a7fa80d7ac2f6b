// The cable types the testers judge against, looked up by name or by number. Loaded from
// strings 600 to 739 of the language library, so the texts follow the user's language.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "database/CableType.h"

class CCableTypeCatalog {
public:
    // Empties both lookups and reads strings 600..739 through theGlobals, in ascending id
    // order; a later string with the same name or number replaces the earlier entry in that
    // lookup. A missing or malformed string adds nothing. Returns 1.
    int Load();

    // On a hit, copies the entry and returns true. On a miss, fills a default entry (number -1
    // and the name twice; string 539, the class letter of `kind`, string 528) and returns false.
    bool LookupByName(const std::string& name, CCableType& out, int kind) const;
    // The same by number; a miss names the entry by the number in decimal.
    bool LookupByNumber(int number, CCableType& out, int kind) const;

    // Class letter of a miss: kind 0 'U', 1600 'C' (coax adaptor), 1700 'F' (fibre), else 'T'.
    static char ClassOfKind(int kind);
    // One catalogue string: "number;name;text2;text3;class;text4;", every field followed by
    // ";", texts not empty, the class one character. Nullopt for anything else.
    static std::optional<CCableType> ParseEntry(std::string_view text);

    std::size_t NameCount() const { return m_byName.size(); }
    std::size_t NumberCount() const { return m_byNumber.size(); }

private:
    void FillMiss(CCableType& out, int number, const std::string& name, int kind) const;

    std::map<std::string, CCableType> m_byName;
    std::map<int, CCableType> m_byNumber;
};
