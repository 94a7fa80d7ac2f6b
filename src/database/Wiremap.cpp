#include "database/Wiremap.h"

std::uint16_t UWiremap::s_aliasMask = 0;

namespace {

// The writer stores the test's key in Parent too; the reader leaves element 0 to the caller.
constexpr ElementField kWiremapPlaces[] = {{rec::WireParent, "Parent"}, {rec::WireData, "Data"}, {rec::WireResult, "Result"}};

}  // namespace

bool UWiremap::ReadRecord(CWiremapRecord& record, std::string_view testKey)
{
    if (!SeekExact(testKey)) return false;
    ReadElements(record, std::span(kWiremapPlaces).subspan(1));
    return true;
}

std::span<const ElementField> UWiremap::WriterPlaces()
{
    return kWiremapPlaces;
}
