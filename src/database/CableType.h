// One entry of the cable-type catalogue: what a cable type's number or name stands for.
#pragma once
#include <string>

struct CCableType {
    int m_nNumber = 0;
    std::string m_strName;   // the key of the by-name lookup; exact and case-sensitive
    std::string m_strText2;  // the cable name a QUORVEX test stores when its number is known
    std::string m_strText3;  // the standard, shown by the reports and the test sheet
    char m_cClass = 'U';     // 'T' twisted pair, 'C' coax, 'F' fibre, 'U' unknown
    std::string m_strText4;  // shown by the single-line report and the text export
    bool operator==(const CCableType&) const = default;
};
