#include "platform/XmodemReceiver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

#include "platform/SerialLine.h"

namespace {

// Control bytes of the protocol.
constexpr unsigned char kSoh = 0x01;  // 128-byte block follows
constexpr unsigned char kStx = 0x02;  // 1,024-byte block follows
constexpr unsigned char kEot = 0x04;  // end of transfer
constexpr unsigned char kAck = 0x06;
constexpr unsigned char kNak = 0x15;
constexpr unsigned char kCan = 0x18;  // two in a row cancel
constexpr unsigned char kCrcStart = 'C';  // asks for CRC-16 blocks

constexpr std::size_t kBigBlock = 1024;

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point t)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// The waits of one transfer: each in slices of at most kSliceMs that ask whether to stop and
// keep the pace the options demand once the first block came.
class CTransferClock {
public:
    static constexpr int kSliceMs = 100;

    CTransferClock(ISerialLine& port, const XmodemOptions& options)
        : m_port(port), m_options(options), m_lastByte(Clock::now())
    {
    }

    void Started() { m_start = Clock::now(); m_started = true; }
    void Received(std::size_t bytes) { m_received = bytes; }

    // True once a byte waits, false after `ms` without one.
    Result<bool> WaitByte(int ms)
    {
        const Clock::time_point from = Clock::now();
        for (;;) {
            if (m_options.stopRequested && m_options.stopRequested()) return Status::Cancelled("the transfer was stopped");
            if (Status st = CheckPace(); !st.ok()) return st;
            if (m_options.silenceMs > 0 && MsSince(m_lastByte) > m_options.silenceMs)
                return Status::Timeout("the sender was silent for " + std::to_string(m_options.silenceMs) + " ms");
            const int left = ms - MsSince(from);
            if (left <= 0) return false;
            Result<bool> ready = m_port.WaitReadable(std::min(left, kSliceMs));
            if (ready.ok() && *ready) m_lastByte = Clock::now();
            if (!ready.ok() || *ready) return ready;
        }
    }

    // Reads exactly `size` bytes unless `timeoutMs` passes without one; returns the count.
    Result<std::size_t> ReadExact(unsigned char* out, std::size_t size, int timeoutMs)
    {
        std::size_t got = 0;
        Clock::time_point progress = Clock::now();
        while (got < size) {
            Result<bool> ready = WaitByte(timeoutMs - MsSince(progress));
            if (!ready.ok()) return ready.status();
            if (!*ready) break;
            Result<std::size_t> n = m_port.Read(reinterpret_cast<char*>(out + got), size - got);
            if (!n.ok()) return n.status();
            if (*n == 0) {
                ::usleep(1000);  // ready yet empty: the wait above still ends it in time
                continue;
            }
            got += *n;
            progress = Clock::now();
        }
        return got;
    }

    // Discards what arrives until the line stayed quiet for `quietMs`, so that the NAK that
    // follows meets a sender waiting for it, not one still sending; a line that never goes
    // quiet is given the NAK after two blocks' worth of bytes.
    Status Purge(int quietMs)
    {
        char sink[256];
        std::size_t dropped = 0;
        while (dropped < 2 * (kBigBlock + 5)) {
            Result<bool> ready = WaitByte(quietMs);
            if (!ready.ok()) return ready.status();
            if (!*ready) return Status::Ok();
            Result<std::size_t> n = m_port.Read(sink, sizeof sink);
            if (!n.ok()) return n.status();
            dropped += *n;
        }
        return Status::Ok();
    }

private:
    // A sender may take blockTimeoutMs for its first block and must then keep an average of
    // minBytesPerSecond: the deadline moves on with every block received.
    Status CheckPace() const
    {
        if (!m_started || m_options.minBytesPerSecond == 0) return Status::Ok();
        const std::uint64_t allowedMs =
            static_cast<std::uint64_t>(m_options.blockTimeoutMs) +
            (m_received + kBigBlock + 5) * std::uint64_t{1000} / m_options.minBytesPerSecond;
        if (static_cast<std::uint64_t>(MsSince(m_start)) <= allowedMs) return Status::Ok();
        return Status::Timeout("the sender fell below " + std::to_string(m_options.minBytesPerSecond) +
                               " bytes a second after " + std::to_string(m_received) + " bytes");
    }

    ISerialLine& m_port;
    const XmodemOptions& m_options;
    Clock::time_point m_start;
    Clock::time_point m_lastByte;
    bool m_started = false;
    std::size_t m_received = 0;
};

Status SendByte(ISerialLine& port, unsigned char byte)
{
    char c = static_cast<char>(byte);
    Result<std::size_t> n = port.Write({&c, 1}, 2000);
    if (!n.ok()) return n.status();
    if (*n != 1) return Status::Timeout("the port took no byte");
    return Status::Ok();
}

void Cancel(ISerialLine& port)
{
    for (int i = 0; i < 3; ++i) (void)SendByte(port, kCan);
}

// A temporary file beside the target, renamed over it once complete, else removed.
class PartFile {
public:
    explicit PartFile(const std::string& path) : m_target(path)
    {
        std::string pattern = path + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        m_fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_fd >= 0) m_temp = name.data();
        else m_error = errno;
    }
    ~PartFile()
    {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_temp.empty()) ::unlink(m_temp.c_str());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    Status OpenStatus() const
    {
        return m_fd >= 0 ? Status::Ok() : IoError("creating a file beside " + m_target, m_error);
    }
    Status Append(const unsigned char* data, std::size_t size)
    {
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::write(m_fd, data + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return IoError("writing " + m_temp, errno);
            done += static_cast<std::size_t>(n);
        }
        return Status::Ok();
    }
    // Cuts the file to `size` bytes, syncs it and gives it its name.
    Status Commit(std::size_t size)
    {
        if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) return IoError("cutting " + m_temp, errno);
        if (::fsync(m_fd) != 0) return IoError("writing " + m_temp, errno);
        ::close(m_fd);
        m_fd = -1;
        if (::rename(m_temp.c_str(), m_target.c_str()) != 0) return IoError("renaming to " + m_target, errno);
        m_temp.clear();
        return Status::Ok();
    }

private:
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    int m_error = 0;
};

// One transfer: its state, and a step for each byte that can head what the sender sends next.
// A step answers nothing while the transfer goes on, else how it ended: the file's length or
// the failure.
class CTransfer {
public:
    using Ending = std::optional<Result<std::size_t>>;

    CTransfer(ISerialLine& port, const XmodemOptions& options, PartFile& file, std::size_t limit, int& refused)
        : m_port(port), m_options(options), m_file(file), m_limit(limit), m_refused(refused), m_clock(port, options),
          m_block(kBigBlock + 4)
    {
    }

    Result<std::size_t> Run()
    {
        for (;;) {
            if (Ending end = AskToStart()) return std::move(*end);
            const int wait =
                m_started ? m_options.blockTimeoutMs : std::max(0, m_options.startTimeoutMs - MsSince(m_asked));
            unsigned char head = 0;
            Result<std::size_t> got = m_clock.ReadExact(&head, 1, wait);
            if (!got.ok()) return got.status();
            if (Ending end = *got == 0 ? Silence() : Heading(head)) return std::move(*end);
        }
    }

private:
    static Ending EndsOn(Status st)
    {
        if (!st.ok()) return st;
        return std::nullopt;
    }

    // Before the first block, each 'C' asks the sender to start; later, the wait is for the
    // next block after our ACK or NAK.
    Ending AskToStart()
    {
        if (m_started || !m_askStart) return std::nullopt;
        if (m_tries >= m_options.startTries) return Status::Timeout("the sender never started");
        if (Status st = SendByte(m_port, kCrcStart); !st.ok()) return st;
        ++m_tries;
        m_askStart = false;
        m_noise = 0;
        m_asked = Clock::now();
        return std::nullopt;
    }

    Ending Heading(unsigned char head)
    {
        if (head == kEot) return End();
        if (head == kCan) return CancelByte();
        if (head != kSoh && head != kStx) return Noise();
        m_noise = 0;
        return Block(head == kStx ? kBigBlock : 128);
    }

    // No byte in time: another 'C' before the first block, else a NAK for the block missing.
    Ending Silence()
    {
        if (!m_started) {
            m_askStart = true;
            return std::nullopt;
        }
        ++m_refused;
        if (++m_errors > m_options.maxErrors) {
            Cancel(m_port);
            return Status::Timeout("the sender went silent after " + std::to_string(m_received) + " bytes");
        }
        return EndsOn(SendByte(m_port, kNak));
    }

    // The end of the transfer: the blocks taken become the file, cut to the length announced.
    Ending End()
    {
        if (Status st = SendByte(m_port, kAck); !st.ok()) return st;
        if (!m_started) return Status::BadFormat("the sender ended before the first block");
        // Blocks that began but were all refused are no file, not an empty one.
        if (m_received == 0)
            return Status::BadFormat("the sender ended with none of its " + std::to_string(m_refused) +
                                     " blocks accepted");
        std::size_t size = m_received;
        if (m_options.expectedBytes > 0 && size > m_options.expectedBytes) size = m_options.expectedBytes;
        if (Status st = m_file.Commit(size); !st.ok()) return st;
        return Result<std::size_t>(size);
    }

    // Two CANs in a row: the sender cancelled. One alone is passed over.
    Ending CancelByte()
    {
        unsigned char second = 0;
        Result<std::size_t> more = m_clock.ReadExact(&second, 1, m_options.byteTimeoutMs);
        if (!more.ok()) return more.status();
        if (*more == 1 && second == kCan) return Status::Cancelled("the sender cancelled");
        return std::nullopt;
    }

    // A byte that heads no block.
    Ending Noise()
    {
        if (!m_started) {
            // Line noise before the first block (the tester's echo, a stray byte) is passed
            // over within the same start request; a line full of it costs one.
            if (++m_noise > kBigBlock + 5) m_askStart = true;
            return std::nullopt;
        }
        // Line noise between blocks; a line that never stops with it ends the transfer.
        if (++m_noise <= kBigBlock + 5) return std::nullopt;
        m_noise = 0;
        return Refuse("no block header in the data");
    }

    // A block of `size` data bytes: its frame read and checked, then taken in order.
    Ending Block(std::size_t size)
    {
        if (!m_started) m_clock.Started();
        m_started = true;
        const std::size_t frame = 2 + size + 2;  // number, its complement, data, CRC
        Result<std::size_t> got = m_clock.ReadExact(m_block.data(), frame, m_options.byteTimeoutMs);
        if (!got.ok()) return got.status();
        if (*got != frame || !IsSound(size)) return Refuse("too many damaged blocks");
        return Take(m_block[0], size);
    }

    bool IsSound(std::size_t size) const
    {
        if (static_cast<unsigned char>(m_block[0] + m_block[1]) != 0xFF) return false;
        const auto crc = static_cast<unsigned short>((m_block[2 + size] << 8) | m_block[3 + size]);
        return crc == Crc16Xmodem(m_block.data() + 2, size);
    }

    // A damaged or missing block, purged and asked for again; `what` ends the transfer once
    // too many were in a row.
    Ending Refuse(const std::string& what)
    {
        ++m_refused;
        if (++m_errors > m_options.maxErrors) {
            Cancel(m_port);
            return Status::BadFormat(what + " after " + std::to_string(m_received) + " bytes");
        }
        if (Status st = m_clock.Purge(m_options.purgeQuietMs); !st.ok()) return st;
        return EndsOn(SendByte(m_port, kNak));
    }

    // A sound block: the last one repeated is acknowledged again, the one due appended.
    Ending Take(unsigned char number, std::size_t size)
    {
        if (number == static_cast<unsigned char>(m_expected - 1)) {
            // Our ACK was lost and the sender repeats the block: take it once only. A sender
            // that repeats it for ever runs out of errors.
            if (++m_errors > m_options.maxErrors) {
                Cancel(m_port);
                return Status::BadFormat("block " + std::to_string(number) + " repeated too often");
            }
            return EndsOn(SendByte(m_port, kAck));
        }
        if (number != m_expected) {
            Cancel(m_port);
            return Status::BadFormat("block " + std::to_string(number) + " came where block " +
                                     std::to_string(m_expected) + " was due");
        }
        if (m_received + size > m_limit) {
            Cancel(m_port);
            return Status::Range("the sender sent more than " + std::to_string(m_limit) + " bytes");
        }
        if (Status st = m_file.Append(m_block.data() + 2, size); !st.ok()) {
            Cancel(m_port);
            return st;
        }
        m_received += size;
        m_clock.Received(m_received);
        ++m_expected;
        m_errors = 0;
        return EndsOn(SendByte(m_port, kAck));
    }

    ISerialLine& m_port;
    const XmodemOptions& m_options;
    PartFile& m_file;
    const std::size_t m_limit;
    int& m_refused;
    CTransferClock m_clock;
    std::vector<unsigned char> m_block;
    unsigned char m_expected = 1;  // block numbers start at 1 and wrap at 256
    std::size_t m_received = 0;
    bool m_started = false;
    int m_errors = 0;          // bad, missing or repeated blocks since the last good one
    std::size_t m_noise = 0;   // bytes since the last block that started no block
    int m_tries = 0;           // start requests sent
    bool m_askStart = true;    // before the first block: send (another) 'C'
    Clock::time_point m_asked;  // when the last 'C' went out
};

}  // namespace

unsigned short Crc16Xmodem(const unsigned char* data, std::size_t size)
{
    unsigned crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<unsigned>(data[i]) << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    }
    return static_cast<unsigned short>(crc & 0xFFFF);
}

Result<std::size_t> XmodemReceiver::ReceiveFile(const std::string& path)
{
    m_refused = 0;
    std::size_t limit = m_options.maxBytes;
    if (m_options.expectedBytes > 0) {
        if (m_options.expectedBytes > m_options.maxBytes)
            return Status::Range("announced length " + std::to_string(m_options.expectedBytes) + " is too large");
        limit = (m_options.expectedBytes + kBigBlock - 1) / kBigBlock * kBigBlock;
    }

    PartFile file(path);
    if (Status st = file.OpenStatus(); !st.ok()) return st;
    if (Status st = m_port.FlushInput(); !st.ok()) return st;
    return CTransfer(m_port, m_options, file, limit, m_refused).Run();
}
