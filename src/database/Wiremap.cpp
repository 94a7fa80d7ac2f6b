#include "database/Wiremap.h"

std::uint16_t UWiremap::s_aliasMask = 0;

bool UWiremap::ReadRecord(CWiremapRecord& record, std::string_view testKey)
{
    static constexpr ElementField kPlaces[] = {{rec::WireData, "Data"}, {rec::WireResult, "Result"}};
    if (!Seek(testKey)) return false;
    ReadElements(record, kPlaces);
    return true;
}
