/*
 * Turns a failed serial open into a cause the user can act on, then into the program's message for
 * it. RefusalOf fills only the fields that the cause needs, and RefusalText reads only those
 * fields.
 */
#include "tester/PortRefusal.h"

#include <cerrno>
#include <cstring>

#include "database/ProgramServices.h"
#include "platform/SerialDevices.h"
#include "platform/TextFormat.h"
#include "seams/StringIds.h"

PortRefusal RefusalOf(const Status& status, const std::string& device)
{
    PortRefusal refusal;
    refusal.device = device;
    // Missing, busy and not-serial follow the status code alone; any other code is sorted by its
    // system error.
    switch (status.code()) {
    case Errc::NotFound: refusal.cause = PortRefusalCause::Missing; break;
    case Errc::Busy: refusal.cause = PortRefusalCause::Busy; break;
    case Errc::Unsupported: refusal.cause = PortRefusalCause::NotSerial; break;
    default:
        // Both access errors become Permission, together with the device's group, so that the
        // message can tell the user which group may open it.
        if (status.sysError() == EACCES || status.sysError() == EPERM) {
            refusal.cause = PortRefusalCause::Permission;
            refusal.group = SerialDeviceGroup(device);
        } else {
            // The message names the device already: the detail is the system's words alone.
            refusal.detail = status.sysError() != 0 ? std::strerror(status.sysError()) : status.message();
        }
        break;
    }
    return refusal;
}

std::string RefusalText(const IProgramServices& program, const PortRefusal& refusal)
{
    struct Text {
        PortRefusalCause cause;
        StringId id;
    };
    static constexpr Text kTexts[] = {
        {PortRefusalCause::Missing, ids::kPortRefusedMissing},
        {PortRefusalCause::Busy, ids::kPortRefusedBusy},
        {PortRefusalCause::NotSerial, ids::kPortRefusedNotSerial},
        {PortRefusalCause::Other, ids::kPortRefusedOther},
    };
    // Permission is handled apart from the table because its message takes the group instead of
    // the detail, and it has a second form for when no group is known.
    if (refusal.cause == PortRefusalCause::Permission) {
        if (refusal.group.empty()) return FormatInserts(program.String(ids::kPortRefusedPermission), {refusal.device});
        return FormatInserts(program.String(ids::kPortRefusedPermissionGroup), {refusal.device, refusal.group});
    }
    // Every other cause uses two inserts, the device and the detail; the detail is filled only for
    // Other and is empty for the rest.
    for (const Text& t : kTexts)
        if (t.cause == refusal.cause) return FormatInserts(program.String(t.id), {refusal.device, refusal.detail});
    return {};
}
