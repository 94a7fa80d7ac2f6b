// The byte stream of a serial line as the protocols use it: line format, handshake, reads,
// writes and waits. SerialPort is the real line; a fuzz target plays a tester through its own.
#pragma once
#include <cstddef>
#include <span>
#include <utility>

#include "platform/Result.h"

// Baud in bits per second; parity 'N', 'E' or 'O'; data bits 5 to 8; stop bits 1 or 2.
struct LineFormat {
    long baud = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
};

// Line errors seen since the previous look, as bits of the line-status word.
namespace linestatus {
inline constexpr unsigned kBufferOverrun = 1;  // the driver's buffer was full
inline constexpr unsigned kOverrun = 2;        // the UART lost characters
inline constexpr unsigned kParity = 4;
inline constexpr unsigned kFraming = 8;
inline constexpr unsigned kBreak = 16;
}  // namespace linestatus

class ISerialLine {
public:
    virtual ~ISerialLine() = default;

    [[nodiscard]] virtual Status SetFormat(const LineFormat& format) = 0;
    [[nodiscard]] virtual Result<LineFormat> GetFormat() const = 0;
    // Modes 0 (none) or 1 (hardware RTS/CTS), given for input and output.
    [[nodiscard]] virtual Status SetHandshake(int inMode, int outMode) = 0;
    [[nodiscard]] virtual Result<std::pair<int, int>> GetHandshake() const = 0;

    // A line whose other end hung up fails every call below with Errc::Disconnected.
    // Writes every byte unless `timeoutMs` passes without progress; returns the count written.
    [[nodiscard]] virtual Result<std::size_t> Write(std::span<const char> bytes, int timeoutMs) = 0;
    // Bytes waiting in the receive queue.
    [[nodiscard]] virtual Result<std::size_t> BytesWaiting() const = 0;
    // Takes up to `max` waiting bytes without waiting; 0 when none wait.
    [[nodiscard]] virtual Result<std::size_t> Read(char* buffer, std::size_t max) = 0;
    // True once a byte waits, false after `timeoutMs` without one.
    [[nodiscard]] virtual Result<bool> WaitReadable(int timeoutMs) = 0;
    [[nodiscard]] virtual Status FlushInput() = 0;
    [[nodiscard]] virtual Status FlushOutput() = 0;
    // Line-status bits for errors counted since the previous call.
    virtual unsigned TakeLineErrors() = 0;
};
