/*
 * Works out which port an identification uses, and saves the device path behind a chosen port in
 * the serial settings section under its COM text.
 */
#include "tester/PortInUse.h"

#include "core/SerialSettings.h"
#include "platform/Numbers.h"
#include "seams/IProfileWriter.h"
#include "tester/PortText.h"
#include "tester/SerialDriver.h"

std::optional<int> PortInUse(const std::string& saved, const CSerialDriver& serial)
{
    return saved.empty() ? serial.FirstDevicePort() : PortIndexOf(saved);
}

void RememberPortDevice(IProfileWriter& profile, const CSerialDriver& serial, const std::string& port)
{
    std::optional<int> index = PortIndexOf(port);
    if (!index) return;
    const std::string& device = serial.DevicePath(*index);
    // An empty device path writes nothing; index 4 is saved under the key "COM5".
    if (!device.empty()) profile.WriteProfileString(kSerialSection, "COM" + FormatInt(*index + 1), device);
}
