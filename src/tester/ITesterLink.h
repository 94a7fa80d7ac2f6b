// The serial link as the tester protocols see it: commands, replies, blocks, the model.
// The application's serial driver implements it; tests use an in-memory tester or a
// simulator on a pseudo-terminal.
#pragma once
#include <cstddef>
#include <string>

struct MemoryFile;

class ITesterLink {
public:
    // The byte bound of an ordinary reply: eleven chunks of 8,192 bytes.
    static constexpr std::size_t kReplyBound = 11 * 8192;

    virtual ~ITesterLink() = default;
    // Trims the command, ends it with "\r\n" and sends it after the identity check. Returns
    // the bytes written (equal to the terminated command's length) or a negative code.
    virtual int SendCommand(std::string& command, int& lineStatus) = 0;
    // One reply read until quiet (75 ms); bytes read, 0 for no answer, or a negative code.
    virtual int ReadReply(std::string& text, int& lineStatus) = 0;
    // A multi-line reply read until quiet for `settleMs`, written from the start of the file
    // (the file's data is replaced and its position set to 0). At most `maxBytes` are read
    // (kReplyBound for an ordinary reply; a larger bound also allows the time its bytes take);
    // a result of `maxBytes` means the reply may have been cut there. comm::kCancelled,
    // kHungUp and kEndlessReply end the exchange (see comm::EndsExchange).
    virtual int ReceiveBlock(MemoryFile& file, int& lineStatus, int settleMs, std::size_t maxBytes) = 0;
    // The tester model the last identification recognised (0 when none).
    virtual int IdentifiedModel() const = 0;
    // Waits on the UI thread between resends.
    virtual void Pause(int ms) = 0;
    // The tester's three memory images into their files, with the test and cable lengths
    // (CSerialDriver::ReceiveImages). A line that cannot carry them answers kDriverFailure
    // (-801).
    virtual int ReceiveImages(const std::string& testPath, const std::string& cablePath, const std::string& customPath,
                              int& testLength, int& cableLength)
    {
        (void)testPath, (void)cablePath, (void)customPath;
        testLength = cableLength = 0;
        return -801;
    }
};
