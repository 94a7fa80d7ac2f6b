/*
 * Implements the job tree's delete rules, its read by key, and the field places the row writer
 * uses for jobs.
 */
#include "database/Master.h"

#include "database/ProgramGlobals.h"
#include "database/TableWalk.h"

std::uint16_t UMaster::s_aliasMask = 0;

namespace {

// The job writer stamps Created and DateMod itself.
constexpr ElementField kWriterPlaces[] = {
    {rec::MasParent, "Parent"}, {rec::MasCustomer, "Customer"}, {rec::MasName, "Name"},
    {rec::MasType, "Type"},     {rec::MasNotes, "Notes"},
};

}  // namespace

bool UMaster::DeleteNode(std::string& message)
{
    message.clear();
    std::string type;
    GetString(type, Field("Type"));
    const auto refuse = [&message](StringId reason) {
        message = theGlobals.String(ids::kNotDeleted) + "\n" + theGlobals.String(reason);
        return false;
    };
    if (type == "U") return refuse(ids::kJobProtected);
    // An empty Type is refused as well, so a job whose type was never set cannot be deleted.
    if (type == "R" || type == "T" || type.empty()) return refuse(ids::kJobSystem);

    std::string key;
    GetString(key, Field("KeyNo"));
    // The child search moves the table, so the position is saved by KeyNo first and popped
    // afterwards. DeleteCurrent then acts on this job again. A job has children when any row's
    // Parent holds its key.
    PushPosition();
    const bool hasChild = CTableWalk(*this, ParentTag(), key).Valid();
    (void)PopPosition(true);
    if (hasChild) return refuse(ids::kJobHasChildren);
    return DeleteCurrent();
}

bool UMaster::ReadNode(CMasterRecord& record, std::string_view key)
{
    // Unlike the writer's places, this list includes Created and DateMod. No place names
    // DateForm::Text, so both come back as stored CCYYMMDD.
    static constexpr ElementField kPlaces[] = {
        {rec::MasParent, "Parent"},   {rec::MasCustomer, "Customer"}, {rec::MasName, "Name"},
        {rec::MasType, "Type"},       {rec::MasCreated, "Created"},   {rec::MasDateMod, "DateMod"},
        {rec::MasNotes, "Notes"},
    };
    if (!FindByKey(key)) return false;
    ReadElements(record, kPlaces);
    return true;
}

std::span<const ElementField> UMaster::WriterPlaces()
{
    return kWriterPlaces;
}
