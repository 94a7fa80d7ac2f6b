/*
 * Reads, writes and compares rows of the Cable table through a CCableRecord. One table pairs 40
 * record elements with their field names and drives both GetRecord and PutRecord through the base
 * class's ReadElements and WriteElements. A second table lists the 33 elements that SameCableType
 * compares. ReadRecord finds a row by key before reading it, and CompareRecord reads the current
 * row before comparing.
 */
#include "database/Cable.h"

#include <algorithm>

// Starts with no alias slots taken; every UCable passes it to the base constructor.
std::uint16_t UCable::s_aliasMask = 0;

namespace {

constexpr ElementField kCablePlaces[] = {
    {rec::CabName, "Name"},           {rec::CabType, "Type"},
    {rec::CabSubType, "SubType"},     {rec::CabStandard, "Standard"},
    {rec::CabPairA, "PairA"},         {rec::CabPairB, "PairB"},
    {rec::CabPairC, "PairC"},         {rec::CabPairD, "PairD"},
    {rec::CabCreated, "Created"},     {rec::CabDateMod, "DateMod"},
    {rec::CabOhmsLmt, "OhmsLmt"},     {rec::CabLoLngthLmt, "LoLngthLmt"},
    {rec::CabHiLngthLmt, "HiLngthLmt"}, {rec::CabCapLmt, "CapLmt"},
    {rec::CabLoImpLmt, "LoImpLmt"},   {rec::CabHiImpLmt, "HiImpLmt"},
    {rec::CabNEXTModel, "NEXTModel"}, {rec::CabNEXTLmt, "NEXTLmt"},
    {rec::CabAttenModel, "AttenModel"}, {rec::CabAttenLngth, "AttenLngth"},
    {rec::CabAttenLmt, "AttenLmt"},   {rec::CabScnStrtFrq, "ScnStrtFrq"},
    {rec::CabScnStpFrq, "ScnStpFrq"}, {rec::CabGrdStrtFrq, "GrdStrtFrq"},
    {rec::CabGrdStpFrq, "GrdStpFrq"}, {rec::CabRLLmt, "RLLmt"},
    {rec::CabRLModel, "RLModel"},     {rec::CabFEXTLmt, "FEXTLmt"},
    {rec::CabFEXTModel, "FEXTModel"}, {rec::CabSkewLimit, "SkewLimit"},
    {rec::CabDlyLmt, "DlyLmt"},       {rec::CabPinout, "Pinout"},
    {rec::CabACRLmt, "ACRLmt"},       {rec::CabACRModel, "ACRModel"},
    {rec::CabInfo, "Info"},           {rec::CabNEAdaptor, "NEAdaptor"},
    {rec::CabFEAdaptor, "FEAdaptor"}, {rec::CabModuleCode, "ModuleCode"},
    {rec::CabAllowance, "Allowance"}, {rec::CabBandWidth, "BandWidth"},
};
// Pins the list at the 40 fields GetRecord promises, so an entry added or dropped fails the build
// until this count changes too.
static_assert(std::size(kCablePlaces) == 40);

// The elements that decide whether two cable types are the same.
constexpr std::size_t kCompared[] = {
    rec::CabType,       rec::CabSubType,    rec::CabStandard,  rec::CabPairA,      rec::CabPairB,
    rec::CabPairC,      rec::CabPairD,      rec::CabOhmsLmt,   rec::CabLoLngthLmt, rec::CabHiLngthLmt,
    rec::CabCapLmt,     rec::CabLoImpLmt,   rec::CabHiImpLmt,  rec::CabNEXTModel,  rec::CabNEXTLmt,
    rec::CabAttenModel, rec::CabAttenLngth, rec::CabAttenLmt,  rec::CabScnStrtFrq, rec::CabScnStpFrq,
    rec::CabGrdStrtFrq, rec::CabGrdStpFrq,  rec::CabRLLmt,     rec::CabRLModel,    rec::CabFEXTLmt,
    rec::CabFEXTModel,  rec::CabSkewLimit,  rec::CabDlyLmt,    rec::CabPinout,     rec::CabACRLmt,
    rec::CabACRModel,   rec::CabAllowance,  rec::CabBandWidth,
};
// 33 is the 40 fields less the seven that take no part: Name, Created, DateMod, Info, NEAdaptor,
// FEAdaptor and ModuleCode.
static_assert(std::size(kCompared) == 33);

}  // namespace

void UCable::GetRecord(CCableRecord& record) const
{
    ReadElements(record, kCablePlaces);
}

StringId UCable::PutRecord(const CCableRecord& record)
{
    return WriteElements(record, kCablePlaces);
}

bool UCable::ReadRecord(CCableRecord& record, std::string_view key)
{
    // On a missed key the record is left untouched; otherwise GetRecord reads whichever row
    // FindByKey left current.
    if (!FindByKey(key)) return false;
    GetRecord(record);
    return true;
}

bool SameCableType(const CCableRecord& a, const CCableRecord& b)
{
    // Stops at the first element that differs; string equality makes the match exact, blanks and
    // letter case included.
    return std::all_of(std::begin(kCompared), std::end(kCompared),
                       [&](std::size_t element) { return a[element] == b[element]; });
}

bool UCable::CompareRecord(const CCableRecord& record) const
{
    // A fresh record: only the elements GetRecord fills are set, and every compared element is
    // among them.
    CCableRecord row;
    GetRecord(row);
    return SameCableType(row, record);
}
