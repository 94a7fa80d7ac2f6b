#include "platform/XmodemReceiver.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "platform/SerialPort.h"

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

// Reads exactly `size` bytes unless a byte takes longer than `timeoutMs`; returns the count.
Result<std::size_t> ReadExact(SerialPort& port, unsigned char* out, std::size_t size, int timeoutMs)
{
    std::size_t got = 0;
    while (got < size) {
        Result<bool> ready = port.WaitReadable(timeoutMs);
        if (!ready.ok()) return ready.status();
        if (!*ready) break;
        Result<std::size_t> n = port.Read(reinterpret_cast<char*>(out + got), size - got);
        if (!n.ok()) return n.status();
        got += *n;
    }
    return got;
}

Status SendByte(SerialPort& port, unsigned char byte)
{
    char c = static_cast<char>(byte);
    Result<std::size_t> n = port.Write({&c, 1}, 2000);
    if (!n.ok()) return n.status();
    if (*n != 1) return Status::Timeout("the port took no byte");
    return Status::Ok();
}

// Discards what arrives until the line stayed quiet for `quietMs`, so that the NAK that
// follows meets a sender waiting for it, not one still sending; a line that never goes quiet
// is given the NAK after two blocks' worth of bytes.
void Purge(SerialPort& port, int quietMs)
{
    char sink[256];
    std::size_t dropped = 0;
    while (dropped < 2 * (kBigBlock + 5)) {
        Result<bool> ready = port.WaitReadable(quietMs);
        if (!ready.ok() || !*ready) return;
        Result<std::size_t> n = port.Read(sink, sizeof sink);
        if (!n.ok()) return;
        dropped += *n;
    }
}

void Cancel(SerialPort& port)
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

    unsigned char expected = 1;  // block numbers start at 1 and wrap at 256
    std::size_t received = 0;
    bool started = false;
    int errors = 0;        // bad, missing or repeated blocks since the last good one
    std::size_t noise = 0;  // bytes since the last block that started no block
    std::vector<unsigned char> block(kBigBlock + 4);

    for (int tries = 0;; ++tries) {
        // Before the first block, each 'C' asks the sender to start; later, the wait is for
        // the next block after our ACK or NAK.
        if (!started) {
            if (tries >= m_options.startTries) return Status::Timeout("the sender never started");
            if (Status st = SendByte(m_port, kCrcStart); !st.ok()) return st;
        }
        unsigned char head = 0;
        Result<std::size_t> got = ReadExact(m_port, &head, 1, started ? m_options.blockTimeoutMs : m_options.startTimeoutMs);
        if (!got.ok()) return got.status();
        if (*got == 0) {
            if (!started) continue;
            ++m_refused;
            if (++errors > m_options.maxErrors) {
                Cancel(m_port);
                return Status::Timeout("the sender went silent after " + std::to_string(received) + " bytes");
            }
            if (Status st = SendByte(m_port, kNak); !st.ok()) return st;
            continue;
        }

        if (head == kEot) {
            if (Status st = SendByte(m_port, kAck); !st.ok()) return st;
            if (!started) return Status::BadFormat("the sender ended before the first block");
            std::size_t size = received;
            if (m_options.expectedBytes > 0 && size > m_options.expectedBytes) size = m_options.expectedBytes;
            if (Status st = file.Commit(size); !st.ok()) return st;
            return size;
        }
        if (head == kCan) {
            unsigned char second = 0;
            Result<std::size_t> more = ReadExact(m_port, &second, 1, m_options.byteTimeoutMs);
            if (more.ok() && *more == 1 && second == kCan) return Status::Cancelled("the sender cancelled");
            continue;
        }
        if (head != kSoh && head != kStx) {
            // Line noise between blocks; a line that never stops with it ends the transfer.
            if (started && ++noise > kBigBlock + 5) {
                noise = 0;
                ++m_refused;
                if (++errors > m_options.maxErrors) {
                    Cancel(m_port);
                    return Status::BadFormat("no block header in the data after " + std::to_string(received) + " bytes");
                }
                Purge(m_port, m_options.purgeQuietMs);
                if (Status st = SendByte(m_port, kNak); !st.ok()) return st;
            }
            continue;
        }
        noise = 0;

        started = true;
        std::size_t dataSize = head == kStx ? kBigBlock : 128;
        std::size_t frame = 2 + dataSize + 2;  // number, its complement, data, CRC
        got = ReadExact(m_port, block.data(), frame, m_options.byteTimeoutMs);
        if (!got.ok()) return got.status();

        bool good = *got == frame && static_cast<unsigned char>(block[0] + block[1]) == 0xFF;
        if (good) {
            unsigned short crc = static_cast<unsigned short>((block[2 + dataSize] << 8) | block[3 + dataSize]);
            good = crc == Crc16Xmodem(block.data() + 2, dataSize);
        }
        if (!good) {
            ++m_refused;
            if (++errors > m_options.maxErrors) {
                Cancel(m_port);
                return Status::BadFormat("too many damaged blocks after " + std::to_string(received) + " bytes");
            }
            Purge(m_port, m_options.purgeQuietMs);
            if (Status st = SendByte(m_port, kNak); !st.ok()) return st;
            continue;
        }

        unsigned char number = block[0];
        if (number == static_cast<unsigned char>(expected - 1)) {
            // Our ACK was lost and the sender repeats the block: take it once only. A sender
            // that repeats it for ever runs out of errors.
            if (++errors > m_options.maxErrors) {
                Cancel(m_port);
                return Status::BadFormat("block " + std::to_string(number) + " repeated too often");
            }
            if (Status st = SendByte(m_port, kAck); !st.ok()) return st;
            continue;
        }
        if (number != expected) {
            Cancel(m_port);
            return Status::BadFormat("block " + std::to_string(number) + " came where block " +
                                               std::to_string(expected) + " was due");
        }
        if (received + dataSize > limit) {
            Cancel(m_port);
            return Status::Range("the sender sent more than " + std::to_string(limit) + " bytes");
        }
        if (Status st = file.Append(block.data() + 2, dataSize); !st.ok()) {
            Cancel(m_port);
            return st;
        }
        received += dataSize;
        ++expected;
        errors = 0;
        if (Status st = SendByte(m_port, kAck); !st.ok()) return st;
    }
}
