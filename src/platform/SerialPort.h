// One serial device opened in raw mode: line format, handshake, non-blocking reads and
// bounded writes. Any tty path works (a real port, a USB adapter, a pseudo-terminal).
#pragma once
#include <cstddef>
#include <span>
#include <string>

#include "platform/Result.h"
#include "platform/SerialLine.h"

class SerialPort : public ISerialLine {
public:
    // Opens without becoming our controlling terminal and without signals from the line;
    // NotFound when no device answers at the path, Busy when another opener holds it,
    // Unsupported when it is no terminal device, Io with the system's error number otherwise
    // (EACCES: the user may not open it).
    [[nodiscard]] static Result<SerialPort> Open(const std::string& path);
    // Ok when the path opens as a terminal device right now (opened and closed at once, not
    // locked, so a port another program holds may pass); else why not, as Open says it.
    [[nodiscard]] static Status Probe(const std::string& path);

    SerialPort(SerialPort&& other) noexcept;
    SerialPort& operator=(SerialPort&& other) noexcept;
    SerialPort(const SerialPort&) = delete;  // owns a descriptor and its lock
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort();

    const std::string& Path() const { return m_path; }

    // Any baud rate the driver accepts, standard or not (14400, 28800, ...).
    [[nodiscard]] Status SetFormat(const LineFormat& format) override;
    [[nodiscard]] Result<LineFormat> GetFormat() const override;
    // Modes 0 (none) or 1 (hardware RTS/CTS), given for input and output; both must agree.
    [[nodiscard]] Status SetHandshake(int inMode, int outMode) override;
    // Both modes, 0 or 1.
    [[nodiscard]] Result<std::pair<int, int>> GetHandshake() const override;

    // A line whose other end hung up (a tester unplugged, a pseudo-terminal's master closed)
    // fails every call below with Errc::Disconnected; it never reads as silence, nor as a
    // byte that is always ready and never comes.
    // Writes every byte unless `timeoutMs` passes without progress; returns the count written.
    [[nodiscard]] Result<std::size_t> Write(std::span<const char> bytes, int timeoutMs) override;
    // Bytes waiting in the receive queue.
    [[nodiscard]] Result<std::size_t> BytesWaiting() const override;
    // Takes up to `max` waiting bytes without waiting; 0 when none wait.
    [[nodiscard]] Result<std::size_t> Read(char* buffer, std::size_t max) override;
    // True once a byte waits, false after `timeoutMs` without one.
    [[nodiscard]] Result<bool> WaitReadable(int timeoutMs) override;
    [[nodiscard]] Status FlushInput() override;
    [[nodiscard]] Status FlushOutput() override;
    // Line-status bits for errors counted since the previous call; 0 where the device keeps
    // no counts (pseudo-terminals, most USB adapters).
    unsigned TakeLineErrors() override;

private:
    SerialPort(int fd, std::string path);
    void Close();
    // Whether the other end hung up: the device reports a hang-up right now.
    bool HungUp() const;
    // The error for a failed call: Disconnected after a hang-up, else the system's error.
    Status Failure(const std::string& what, int err) const;

    int m_fd = -1;
    std::string m_path;
    // Error counts at the previous TakeLineErrors.
    int m_overruns = 0, m_parity = 0, m_frames = 0, m_breaks = 0, m_bufOverruns = 0;
};
