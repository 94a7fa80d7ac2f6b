// Receives one file by XMODEM-1K (CRC-16, 128- and 1,024-byte blocks) over an open serial
// port. The file appears under its name only after the whole transfer arrived; a failed
// or cut transfer leaves no file behind and any earlier file of that name untouched.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "platform/Result.h"

class ISerialLine;

// No image of a tester is anywhere near this size; a sender that goes on past it is refused.
inline constexpr std::size_t kMaxXmodemBytes = 8 * 1024 * 1024;

struct XmodemOptions {
    // Bytes the sender announced beforehand; 0 when unknown. The transfer fails once more
    // than this, rounded up to a whole 1,024-byte block, arrived; the file is cut to it.
    std::size_t expectedBytes = 0;
    // Bound when nothing was announced.
    std::size_t maxBytes = kMaxXmodemBytes;
    // Wait for the sender's first block after each 'C'.
    int startTimeoutMs = 3000;
    int startTries = 10;
    // Wait for each byte inside a block, and for the next block.
    int byteTimeoutMs = 1000;
    int blockTimeoutMs = 10000;
    // Quiet time that ends the discarding of a damaged block before the NAK.
    int purgeQuietMs = 1000;
    // Bad or missing blocks in a row before the transfer is given up.
    int maxErrors = 10;
    // The slowest average the transfer may fall to from its first block, in bytes per second
    // (0: no bound): after a grace of blockTimeoutMs, a sender that drips its bytes more
    // slowly than this is given up, however steadily each byte comes.
    std::size_t minBytesPerSecond = 0;
    // The longest the sender may stay silent, from the start or from its last byte (0: no
    // bound): a sender that stopped for good is given up then, however many retries are left.
    int silenceMs = 0;
    // Asked at least every tenth of a second while waiting; true ends the transfer as
    // cancelled (the user's Cancel, a request to close the program). May stay empty.
    std::function<bool()> stopRequested;
};

class XmodemReceiver {
public:
    XmodemReceiver(ISerialLine& port, XmodemOptions options) : m_port(port), m_options(options) {}

    // Receives into `path` and returns the file's length in bytes. Errors: Timeout (sender
    // silent or too slow), BadFormat (too many bad blocks, blocks out of order), Range (more
    // than announced or allowed), Cancelled (the sender cancelled, or stopRequested answered
    // true), Disconnected (the line hung up), Io (port or file).
    [[nodiscard]] Result<std::size_t> ReceiveFile(const std::string& path);

    // Blocks refused (damaged, cut or timed out) during the last transfer.
    int RefusedBlocks() const { return m_refused; }

private:
    ISerialLine& m_port;
    XmodemOptions m_options;
    int m_refused = 0;
};

// CRC-16/XMODEM (polynomial 0x1021, initial value 0) over `size` bytes.
unsigned short Crc16Xmodem(const unsigned char* data, std::size_t size);
