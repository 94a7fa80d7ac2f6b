#include "database/SubTests.h"

std::uint16_t USubTests::s_aliasMask = 0;

void USubTests::GetRecord(CSubTestRecord& record) const
{
    static constexpr ElementField kPlaces[] = {
        {rec::SubParent, "Parent"}, {rec::SubName, "Name"}, {rec::SubType, "Type"}, {rec::SubResult, "Result"}};
    ReadElements(record, kPlaces);
}
