// The cable-type catalogue as the reply parsers see it.
#pragma once
#include <string>

struct CableTypeInfo {
    int number = 0;
    std::string name;   // the catalogue's key name (the number in decimal on a miss)
    std::string text2;  // the cable name stored for a known type
    std::string text3;  // the standard
    char cls = 'U';     // 'T' twisted pair, 'C' coax, 'F' fibre, 'U' unknown
};

class ICableTypes {
public:
    virtual ~ICableTypes() = default;
    // True when the number is known. On a miss the entry is filled as a default whose class
    // follows `kind` (0 'U', 1600 'C', 1700 'F', other 'T'), name and text2 the number, text3
    // the "unknown standard" text.
    virtual bool LookupByNumber(int number, CableTypeInfo& out, int kind) const = 0;
};
