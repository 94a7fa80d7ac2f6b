/*
 * Lets the tester protocols talk through the serial driver: each ITesterLink call goes straight to
 * the driver, with its 16-bit line status widened to the interface's int.
 */
#include "tester/SerialLink.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "tester/SerialDriver.h"

int CSerialLink::SendCommand(std::string& command, int& lineStatus)
{
    // Filled by the driver, then copied out; stays 0 if the driver leaves it unset.
    std::uint16_t status = 0;
    const int r = m_driver.SendCommand(command, status);
    lineStatus = status;
    return r;
}

int CSerialLink::ReadReply(std::string& text, int& lineStatus)
{
    std::uint16_t status = 0;
    const int r = m_driver.ReadReply(text, status);
    lineStatus = status;
    return r;
}

// Keeps the interface's reply bound equal to the driver's, so the build fails if either changes
// alone.
static_assert(ITesterLink::kReplyBound == CSerialDriver::kMaxReplyBytes);

int CSerialLink::ReceiveBlock(MemoryFile& file, int& lineStatus, int settleMs, std::size_t maxBytes)
{
    std::uint16_t status = 0;
    const int r = m_driver.ReceiveBlock(file, status, settleMs, maxBytes);
    lineStatus = status;
    return r;
}

int CSerialLink::IdentifiedModel() const
{
    return m_driver.GetKind();
}

void CSerialLink::Pause(int ms)
{
    // A plain thread sleep: unlike the driver's waits, no message pump runs during it.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int CSerialLink::ReceiveImages(const std::string& testPath, const std::string& cablePath, const std::string& customPath,
                               int& testLength, int& cableLength)
{
    return m_driver.ReceiveImages(testPath, cablePath, customPath, testLength, cableLength);
}
