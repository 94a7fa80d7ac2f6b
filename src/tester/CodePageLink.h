// The border where a tester's bytes become our text: every reply and block is read in the
// code page of the database the tests go into, and every command goes out in it, so a name
// the tester sent comes back to it, and into the tables, byte for byte. Memory images stay
// bytes here; their text fields are read by the image road (CInstrument::TesterText).
#pragma once
#include <functional>

#include "platform/CodePage.h"
#include "tester/ITesterLink.h"

class CCodePageLink : public ITesterLink {
public:
    // `codePage` is asked at each exchange: the database served may change between uploads.
    CCodePageLink(ITesterLink& line, std::function<CodePage()> codePage)
        : m_line(line), m_codePage(std::move(codePage))
    {
    }
    // The command's terminated text comes back as UTF-8; the count answered is in its terms,
    // so that "all of it was sent" reads the same on both sides of the border.
    int SendCommand(std::string& command, int& lineStatus) override;
    int ReadReply(std::string& text, int& lineStatus) override;
    int ReceiveBlock(MemoryFile& file, int& lineStatus, int settleMs, std::size_t maxBytes) override;
    int IdentifiedModel() const override { return m_line.IdentifiedModel(); }
    void Pause(int ms) override { m_line.Pause(ms); }
    int ReceiveImages(const std::string& testPath, const std::string& cablePath, const std::string& customPath,
                      int& testLength, int& cableLength) override
    {
        return m_line.ReceiveImages(testPath, cablePath, customPath, testLength, cableLength);
    }

private:
    ITesterLink& m_line;
    std::function<CodePage()> m_codePage;
};
