// The serial driver seen as the line the tester protocols talk over.
#pragma once
#include "tester/ITesterLink.h"

class CSerialDriver;

// Holds the driver by reference and owns nothing, so the driver must outlive every link made from
// it.
class CSerialLink : public ITesterLink {
public:
    explicit CSerialLink(CSerialDriver& driver) : m_driver(driver) {}
    int SendCommand(std::string& command, int& lineStatus) override;
    int ReadReply(std::string& text, int& lineStatus) override;
    int ReceiveBlock(MemoryFile& file, int& lineStatus, int settleMs, std::size_t maxBytes) override;
    int IdentifiedModel() const override;
    void Pause(int ms) override;
    int ReceiveImages(const std::string& testPath, const std::string& cablePath, const std::string& customPath,
                      int& testLength, int& cableLength) override;

private:
    // Every override forwards to this driver; the identified model and the port's state live
    // there, not here.
    CSerialDriver& m_driver;
};
