// The serial link as the tester drivers see it: commands, replies, blocks, identification.
// The application's serial driver implements it; tests use an in-memory tester or a
// simulator on a pseudo-terminal.
#pragma once
#include <string>

struct MemoryFile;

class ITesterLink {
public:
    virtual ~ITesterLink() = default;
    // Trims the command, ends it with "\r\n" and sends it after the identity check. Returns
    // the bytes written (equal to the terminated command's length) or a negative code.
    virtual int SendCommand(std::string& command, int& lineStatus) = 0;
    // One reply read until quiet (75 ms); bytes read, 0 for no answer, or a negative code.
    virtual int ReadReply(std::string& text, int& lineStatus) = 0;
    // A multi-line reply read until quiet for `settleMs`, written from the start of the file
    // (the file's data is replaced and its position set to 0).
    virtual int ReceiveBlock(MemoryFile& file, int& lineStatus, int settleMs) = 0;
    // The tester model the last identification recognised (0 when none).
    virtual int IdentifiedModel() const = 0;
    // Identification with the application's saved port and baud; the tester model, 0, or a
    // message id above 5.
    virtual int IdentifyWithSettings(std::string& modelName, std::string& testerId, std::string& serial,
                                     std::string& version) = 0;
    // Reads an identification reply (a live one, or the line of a record file) into the four
    // texts; the tester model, 0, or a message id above 5.
    virtual int ParseIdentification(std::string& reply, std::string& modelName, std::string& testerId,
                                    std::string& serial, std::string& version) = 0;
    // Waits on the UI thread between resends.
    virtual void Pause(int ms) = 0;
};
