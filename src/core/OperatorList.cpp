/*
 * Keeps the operator names in a vector loaded from and saved to the profile, and resyncs m_nCount
 * from it after each change. GetFirst and GetNext walk it with a cursor, and the walk ends only
 * when an empty name is returned.
 */
#include "core/OperatorList.h"

#include <algorithm>

#include "platform/IniProfile.h"

namespace {

constexpr const char* kSection = "Operators";

bool SameName(const std::string& a, const std::string& b)
{
    // Lowers ASCII A-Z only, so "ANN" matches "ann" while every other byte must be equal.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

COperatorList::COperatorList(CIniProfile& profile) : m_profile(profile)
{
    Load();
}

COperatorList::~COperatorList()
{
    Save();
}

int COperatorList::Load()
{
    m_Names = m_profile.GetList(kSection, "O", 0);
    m_nCount = static_cast<int>(m_Names.size());
    return m_nCount;
}

int COperatorList::Save()
{
    GetCount();
    std::vector<std::string> written;
    for (const std::string& name : m_Names) {
        if (name.empty()) break;
        written.push_back(name);
    }
    m_profile.SetList(kSection, "O", 0, written);
    return m_nCount;
}

void COperatorList::Add(const std::string& name)
{
    if (name.empty()) return;
    // A name already listed in any case blocks the add: "ann" is ignored while "Ann" is listed.
    if (std::any_of(m_Names.begin(), m_Names.end(), [&](const std::string& n) { return SameName(n, name); })) return;
    m_Names.push_back(name);
    GetCount();
}

void COperatorList::Remove(const std::string& name)
{
    if (name.empty()) return;
    auto it = std::find_if(m_Names.begin(), m_Names.end(), [&](const std::string& n) { return SameName(n, name); });
    // Only the first case-blind match is erased, and an absent name changes nothing.
    if (it != m_Names.end()) m_Names.erase(it);
    GetCount();
}

std::string COperatorList::GetFirst()
{
    if (m_bEnumerating || m_nCount == 0) return {};
    m_nCursor = 0;
    m_bEnumerating = 1;
    return GetNext();
}

std::string COperatorList::GetNext()
{
    std::string name;
    if (m_bEnumerating && m_nCursor < m_nCount && m_nCursor < static_cast<int>(m_Names.size())) name = m_Names[m_nCursor++];
    // Reaching the end also yields "", which clears the flag: for {"Ann","Bob"}, GetFirst gives
    // Ann, GetNext gives Bob, then "", and a new GetFirst may start.
    if (name.empty()) m_bEnumerating = 0;
    return name;
}

int COperatorList::GetCount()
{
    m_nCount = static_cast<int>(m_Names.size());
    return m_nCount;
}
