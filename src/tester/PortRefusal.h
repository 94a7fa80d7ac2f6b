// Why a serial port would not open, in the user's words: the device, the cause and, where the
// user can mend it, how.
#pragma once
#include <string>

#include "platform/Result.h"

class IProgramServices;

enum class PortRefusalCause {
    Missing,     // no device answers at the path (unplugged, never there, a port without a UART)
    Permission,  // the user may not open it
    Busy,        // another program holds it
    NotSerial,   // the path is no serial device
    Other,       // any other failure, told in the system's words
};

struct PortRefusal {
    PortRefusalCause cause = PortRefusalCause::Other;
    std::string device;  // the path that was opened
    std::string group;   // Permission: the group whose members may open it; "" when none may
    std::string detail;  // Other: the system's words
};

// The refusal a failed open of `device` stands for.
PortRefusal RefusalOf(const Status& status, const std::string& device);

// The message the user reads, naming the device.
std::string RefusalText(const IProgramServices& program, const PortRefusal& refusal);
