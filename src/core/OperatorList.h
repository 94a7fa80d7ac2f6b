// The names of the operators who ran tests, offered by the operator dialog. Read from the
// settings section "Operators" (values O0, O1, ...) when made, written back when destroyed.
#pragma once
#include <string>
#include <vector>

class CIniProfile;

class COperatorList {
public:
    // Loads the names from the profile, which must outlive the list: the destructor saves
    // into it (the caller then writes the file).
    explicit COperatorList(CIniProfile& profile);
    ~COperatorList();
    COperatorList(const COperatorList&) = delete;
    COperatorList& operator=(const COperatorList&) = delete;

    // Reads O0, O1, ... up to the first missing value; an empty value is an empty name.
    int Load();
    // Writes the names up to the first empty one as O0, O1, ... and removes every later
    // numbered value, so the next load reads exactly these.
    int Save();

    // Both ignore an empty name and compare without regard to ASCII case.
    void Add(const std::string& name);
    void Remove(const std::string& name);

    // Hand the names out one by one; an empty name ends the enumeration. While one runs,
    // GetFirst answers an empty name.
    std::string GetFirst();
    std::string GetNext();
    int GetCount();

private:
    CIniProfile& m_profile;
    int m_bEnumerating = 0;
    int m_nCount = 0;
    int m_nCursor = 0;
    std::vector<std::string> m_Names;
};
