/*
 * Defines the Results table's alias mask and one places table that both its reader and its row
 * writer use.
 */
#include "database/Results.h"

std::uint16_t UResults::s_aliasMask = 0;

namespace {

// Element 0 first: the writer stores it in Parent; the reader leaves it to the caller.
constexpr ElementField kResultsPlaces[] = {
    {rec::ResParent, "Parent"},
    {rec::ResName, "Name"},          {rec::ResNoColumns, "NoColumns"}, {rec::ResResult, "Result"},
    {rec::ResColName0, "ColName0"},  {rec::ResColData0, "ColData0"},   {rec::ResColName1, "ColName1"},
    {rec::ResColData1, "ColData1"},  {rec::ResColName2, "ColName2"},   {rec::ResColData2, "ColData2"},
    {rec::ResColName3, "ColName3"},  {rec::ResColData3, "ColData3"},   {rec::ResColName4, "ColName4"},
    {rec::ResColData4, "ColData4"},  {rec::ResColName5, "ColName5"},   {rec::ResColData5, "ColData5"},
    {rec::ResColData6, "ColData6"},  {rec::ResColName6, "ColName6"},   {rec::ResColData7, "ColData7"},
    {rec::ResColName7, "ColName7"},  {rec::ResColData8, "ColData8"},   {rec::ResColName8, "ColName8"},
    {rec::ResColData9, "ColData9"},  {rec::ResColName9, "ColName9"},   {rec::ResColData10, "ColData10"},
    {rec::ResColName10, "ColName10"},
};

}  // namespace

void UResults::GetRecord(CResultRecord& record) const
{
    // Skipping the first place keeps Parent out of the read, so element 0 stays as the caller set
    // it. The remaining 25 places fill elements 1 to 25.
    ReadElements(record, std::span(kResultsPlaces).subspan(1));
}

std::span<const ElementField> UResults::WriterPlaces()
{
    // The writer gets all 26 places, Parent included.
    return kResultsPlaces;
}
