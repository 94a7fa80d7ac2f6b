/*
 * Defines the one globals object; its text lookups forward to the string source once start-up sets
 * it.
 */
#include "database/ProgramGlobals.h"

#include "seams/IStringSource.h"

CProgramGlobals theGlobals;

std::string CProgramGlobals::String(StringId id) const
{
    return m_pStrings ? m_pStrings->String(id) : std::string();
}

std::string CProgramGlobals::EnglishString(StringId id) const
{
    return m_pStrings ? m_pStrings->EnglishString(id) : std::string();
}
