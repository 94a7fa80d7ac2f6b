/*
 * Maps a tester identity to an upload road and then to a driver through two tables. kFamilies
 * gives each known model its default road and the first firmware that takes memory images. kRoads
 * ties each road to a member of DriverMakers. RoadFor prefers the image road when the firmware
 * qualifies, and DriverFor calls the maker of the chosen road.
 */
#include "tester/DriverTable.h"


namespace {

struct FamilyRow {
    int model;
    const char* imageFirmware;  // the first firmware that takes the memory images; null: none
    UploadRoad road;            // the road below that firmware
};

constexpr FamilyRow kFamilies[] = {
    {model::kQX2426, "1.300", UploadRoad::QuorvexText},
    {model::kQX2479, "1.300", UploadRoad::QuorvexText},
    {model::kQX2731, "2.100", UploadRoad::QuorvexText},
    {model::kTorVikPro, nullptr, UploadRoad::TorVikPro},  // the QX2753 identifies as one
};

struct RoadRow {
    UploadRoad road;
    // A pointer to member, so one static table names the maker inside whichever DriverMakers the
    // caller passes.
    DriverMaker DriverMakers::*maker;
};

const RoadRow kRoads[] = {
    {UploadRoad::QuorvexText, &DriverMakers::quorvexText},
    {UploadRoad::QuorvexImage, &DriverMakers::quorvexImage},
    {UploadRoad::TorVikPro, &DriverMakers::torVikPro},
};

const FamilyRow* FamilyOf(int model)
{
    for (const FamilyRow& row : kFamilies)
        if (row.model == model) return &row;
    return nullptr;
}

}  // namespace

bool IsImageUploadFirmware(const std::string& version, int model)
{
    const FamilyRow* family = FamilyOf(model);
    // Unknown models, and families with no image firmware such as the TorVikPro row, never
    // qualify.
    if (!family || !family->imageFirmware) return false;
    // A text without a blank carries no number.
    const std::size_t blank = version.find(' ');
    const std::size_t digit = version.find_first_of("0123456789");
    std::string number;
    // Example: "V 1.310 x" has its first digit at 2 and blank at 7, giving "1.310", which compares
    // at or above "1.300".
    if (blank != std::string::npos && digit != std::string::npos && digit < blank)
        number = version.substr(digit, blank - digit);
    // With no number found, the empty text sorts below any firmware text, so the answer is false.
    return number.compare(family->imageFirmware) >= 0;
}

UploadRoad RoadFor(const TesterIdentity& identity)
{
    const FamilyRow* family = FamilyOf(identity.model);
    if (!family) return UploadRoad::None;
    // A qualifying firmware overrides the family's default road.
    return IsImageUploadFirmware(identity.version, identity.model) ? UploadRoad::QuorvexImage : family->road;
}

std::unique_ptr<IUploadDriver> DriverFor(const TesterIdentity& identity, const DriverMakers& makers)
{
    const UploadRoad road = RoadFor(identity);
    for (const RoadRow& row : kRoads)
        if (row.road == road) {
            const DriverMaker& make = makers.*row.maker;
            // A road whose maker is empty yields nullptr; road None matches no row and falls
            // through to the end.
            return make ? make(identity) : nullptr;
        }
    return nullptr;
}
