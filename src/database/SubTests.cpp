/*
 * Maps the four stored elements of a SubTests row to record fields through one table of places,
 * which both GetRecord and the row writer use.
 */
#include "database/SubTests.h"

// The alias slots taken by open SubTests tables; every USubTests passes this one mask to its base.
std::uint16_t USubTests::s_aliasMask = 0;

namespace {

constexpr ElementField kSubTestPlaces[] = {
    {rec::SubParent, "Parent"}, {rec::SubName, "Name"}, {rec::SubType, "Type"}, {rec::SubResult, "Result"}};

}  // namespace

void USubTests::GetRecord(CSubTestRecord& record) const
{
    ReadElements(record, kSubTestPlaces);
}

std::span<const ElementField> USubTests::WriterPlaces()
{
    return kSubTestPlaces;
}
