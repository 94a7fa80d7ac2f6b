/*
 * Wraps another link, converting each outgoing command from UTF-8 into the current code page and
 * each incoming reply or block back to UTF-8.
 */
#include "tester/CodePageLink.h"

#include "database/StringHelpers.h"

int CCodePageLink::SendCommand(std::string& command, int& lineStatus)
{
    const CodePage cp = m_codePage();
    std::string bytes = FromUtf8(command, cp);
    const int sent = m_line.SendCommand(bytes, lineStatus);
    command = ToUtf8(bytes, cp);
    // A complete send reports the UTF-8 length, and a short send passes the raw count through
    // unchanged.
    return sent == static_cast<int>(bytes.size()) ? static_cast<int>(command.size()) : sent;
}

int CCodePageLink::ReadReply(std::string& text, int& lineStatus)
{
    const int r = m_line.ReadReply(text, lineStatus);
    text = ToUtf8(text, m_codePage());
    return r;
}

int CCodePageLink::ReceiveBlock(MemoryFile& file, int& lineStatus, int settleMs, std::size_t maxBytes)
{
    const int r = m_line.ReceiveBlock(file, lineStatus, settleMs, maxBytes);
    file.data = ToUtf8(file.data, m_codePage());
    return r;
}
