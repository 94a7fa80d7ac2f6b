#include "reports/ShownCableType.h"

#include "database/CableTypeCatalog.h"
#include "database/ProgramServices.h"
#include "platform/Numbers.h"
#include "seams/StringIds.h"

CCableType ShownCableType(const CCableTypeCatalog* catalog, const std::string& typeText, bool byNumber,
                          const IProgramServices& program)
{
    const CCableTypeCatalog empty;
    const CCableTypeCatalog& lookup = catalog ? *catalog : empty;
    CCableType type;
    if (lookup.LookupByName(typeText, type, 0)) return type;
    CCableType numbered;
    if (byNumber && lookup.LookupByNumber(static_cast<int>(ParseIntLoose(typeText)), numbered, 0)) return numbered;
    // A miss keeps the type's own text as its name, not the number a name without one reads as.
    type.m_strText3 = program.String(ids::kUnknownCableType);
    return type;
}
