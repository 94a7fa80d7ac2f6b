/*
 * Wraps one tty descriptor that Open has locked, made raw and whose error counters it has primed;
 * every other method works on m_fd through termios2 ioctls, read, write and poll. Settings calls
 * read the current termios2 first and change only their own bits, so raw mode and handshake
 * survive a format change. A hang-up is found by polling for POLLHUP, which Failure and Read use
 * to report Disconnected. The object owns the descriptor and its lock; moves hand both over and
 * Close releases them.
 */
#include "platform/SerialPort.h"

#include <asm/termbits.h>  // termios2: any baud rate; <termios.h> must stay out of this file
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

struct BaudCode {
    long baud;
    unsigned code;
};
// Rates with a classic code; any other rate goes through BOTHER and c_ospeed.
constexpr BaudCode kBaudCodes[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

struct DataBitsFlag {
    int bits;
    unsigned flag;
};
constexpr DataBitsFlag kDataBits[] = {{5, CS5}, {6, CS6}, {7, CS7}, {8, CS8}};

Status GetTermios(int fd, termios2& tio, const std::string& path)
{
    if (::ioctl(fd, TCGETS2, &tio) != 0) return IoError("reading the line settings of " + path, errno);
    return Status::Ok();
}

Status PutTermios(int fd, const termios2& tio, const std::string& path)
{
    if (::ioctl(fd, TCSETS2, &tio) != 0) return IoError("setting the line settings of " + path, errno);
    return Status::Ok();
}

// Raw bytes both ways: no echo, no line editing, no signals from received bytes (a tester
// byte must never stop the program), no flow control characters, no CR/LF translation.
void MakeRaw(termios2& tio)
{
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    // CLOCAL makes the line ignore modem-control signals and CREAD turns the receiver on; CS8
    // holds until SetFormat says otherwise.
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    // With VMIN and VTIME both 0, a read returns at once with whatever is queued, possibly
    // nothing, which is what Read relies on.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
}

int ElapsedMs(std::chrono::steady_clock::time_point since)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

Status NotTerminal(const std::string& path)
{
    return Status::Unsupported(path + " is not a serial device");
}

// Why open() of a device failed, by the error it gave. Whatever is there but is no device
// (a folder, a file the user may not open) is no serial device, however its open failed.
Status OpenFailure(const std::string& path, int err)
{
    struct stat st = {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISCHR(st.st_mode)) return NotTerminal(path);
    // EIO: a built-in port without a UART, or a pseudo-terminal whose other end is gone.
    if (err == ENOENT || err == ENXIO || err == ENODEV || err == EIO) return Status::NotFound("no serial device " + path);
    if (err == EBUSY) return Status::Busy(path + " is in use");
    return IoError("opening " + path, err);
}

}  // namespace

Result<SerialPort> SerialPort::Open(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return OpenFailure(path, errno);
    // From here the object owns fd: each early return below destroys it, and its destructor closes
    // the descriptor.
    SerialPort port(fd, path);
    termios2 tio{};
    // A descriptor that fails TCGETS2 is no terminal; the tio it fills is the base that MakeRaw
    // edits below.
    if (::ioctl(fd, TCGETS2, &tio) != 0) return NotTerminal(path);
    // flock holds for everyone (TIOCEXCL does not stop root); TIOCEXCL also stops openers
    // that do not take the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is copied before the strings below are built, since building them could change it.
        int err = errno;
        if (err == EWOULDBLOCK) return Status::Busy(path + " is in use by another program");
        return IoError("locking " + path, err);
    }
    (void)::ioctl(fd, TIOCEXCL);
    MakeRaw(tio);
    if (Status st = PutTermios(fd, tio, path); !st.ok()) return st;
    (void)port.TakeLineErrors();  // start counting from now
    return port;
}

Status SerialPort::Probe(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return OpenFailure(path, errno);
    termios2 tio{};
    bool isTty = ::ioctl(fd, TCGETS2, &tio) == 0;
    ::close(fd);
    return isTty ? Status::Ok() : NotTerminal(path);
}

SerialPort::SerialPort(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

// std::exchange leaves the source at -1, so its destructor closes nothing.
SerialPort::SerialPort(SerialPort&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_path(std::move(other.m_path)),
      m_overruns(other.m_overruns),
      m_parity(other.m_parity),
      m_frames(other.m_frames),
      m_breaks(other.m_breaks),
      m_bufOverruns(other.m_bufOverruns)
{
}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept
{
    if (this != &other) {
        // Releases this object's own descriptor and lock before taking over the other's.
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_overruns = other.m_overruns;
        m_parity = other.m_parity;
        m_frames = other.m_frames;
        m_breaks = other.m_breaks;
        m_bufOverruns = other.m_bufOverruns;
    }
    return *this;
}

SerialPort::~SerialPort() { Close(); }

void SerialPort::Close()
{
    if (m_fd >= 0) {
        (void)::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);  // also releases the flock
        m_fd = -1;
    }
}

// Bits it does not own (raw-mode flags, CRTSCTS) come from the current settings and are kept;
// every check comes before the single write.
Status SerialPort::SetFormat(const LineFormat& format)
{
    termios2 tio{};
    if (Status st = GetTermios(m_fd, tio, m_path); !st.ok()) return st;
    if (format.baud <= 0) return Status::Range("baud rate " + std::to_string(format.baud));
    unsigned size = 0;
    for (const DataBitsFlag& d : kDataBits)
        if (d.bits == format.dataBits) size = d.flag;
    if (size == 0) return Status::Range(std::to_string(format.dataBits) + " data bits");
    if (format.stopBits != 1 && format.stopBits != 2)
        return Status::Range(std::to_string(format.stopBits) + " stop bits");

    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    tio.c_cflag |= size;
    if (format.stopBits == 2) tio.c_cflag |= CSTOPB;
    switch (format.parity) {
    case 'N': break;
    case 'E': tio.c_cflag |= PARENB; break;
    case 'O': tio.c_cflag |= PARENB | PARODD; break;
    default: return Status::Unsupported(std::string("parity '") + format.parity + "'");
    }

    // Example: 115200 finds B115200; 14400 finds no entry and stays BOTHER, so the kernel takes
    // the rate from c_ospeed.
    unsigned code = BOTHER;
    for (const BaudCode& b : kBaudCodes)
        if (b.baud == format.baud) code = b.code;
    // The input speed field sits IBSHIFT bits above the output one; both get the same code, so
    // input and output run at one rate.
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= code | (code << IBSHIFT);
    tio.c_ispeed = static_cast<speed_t>(format.baud);
    tio.c_ospeed = static_cast<speed_t>(format.baud);
    if (Status st = PutTermios(m_fd, tio, m_path); !st.ok()) return st;

    // The driver may refuse a rate silently, or round it: read it back and allow what a UART
    // tolerates (2%).
    termios2 now{};
    if (Status st = GetTermios(m_fd, now, m_path); !st.ok()) return st;
    long actual = static_cast<long>(now.c_ospeed);
    // Asking 115200 and reading back 117647 gives off 2447, and 122350 > 115200 refuses it;
    // reading back 115384 gives off 184, 9200, accepted.
    long off = actual > format.baud ? actual - format.baud : format.baud - actual;
    if (off * 50 > format.baud)
        return Status::Unsupported(m_path + " does not take " + std::to_string(format.baud) + " baud");
    return Status::Ok();
}

Result<LineFormat> SerialPort::GetFormat() const
{
    termios2 tio{};
    if (Status st = GetTermios(m_fd, tio, m_path); !st.ok()) return st;
    LineFormat f;
    f.baud = static_cast<long>(tio.c_ospeed);
    for (const DataBitsFlag& d : kDataBits)
        if ((tio.c_cflag & CSIZE) == d.flag) f.dataBits = d.bits;
    f.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    // PARODD counts only with PARENB set: without PARENB the parity is 'N' whatever PARODD says.
    f.parity = !(tio.c_cflag & PARENB) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
    return f;
}

Status SerialPort::SetHandshake(int inMode, int outMode)
{
    // CRTSCTS governs both directions at once, so mixed modes such as (1, 0) are refused, as is
    // any mode outside 0 and 1.
    if ((inMode != 0) != (outMode != 0) || inMode < 0 || inMode > 1 || outMode < 0 || outMode > 1)
        return Status::Unsupported("handshake modes " + std::to_string(inMode) + "," + std::to_string(outMode));
    termios2 tio{};
    if (Status st = GetTermios(m_fd, tio, m_path); !st.ok()) return st;
    if (inMode) tio.c_cflag |= CRTSCTS;
    else tio.c_cflag &= ~CRTSCTS;
    return PutTermios(m_fd, tio, m_path);
}

Result<std::pair<int, int>> SerialPort::GetHandshake() const
{
    termios2 tio{};
    if (Status st = GetTermios(m_fd, tio, m_path); !st.ok()) return st;
    int mode = (tio.c_cflag & CRTSCTS) ? 1 : 0;
    return std::pair{mode, mode};
}

bool SerialPort::HungUp() const
{
    pollfd p{m_fd, POLLIN, 0};
    // A zero time-out makes this a snapshot; poll reports POLLHUP in revents even though only
    // POLLIN was asked for.
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
}

Status SerialPort::Failure(const std::string& what, int err) const
{
    if (HungUp()) return Status::Disconnected(m_path + " hung up while " + what);
    return IoError(what + " " + m_path, err);
}

Result<std::size_t> SerialPort::Write(std::span<const char> bytes, int timeoutMs)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A zero count or EAGAIN falls through to waiting until the driver can take more.
        if (n < 0 && errno != EAGAIN) return Failure("writing to", errno);
        pollfd p{m_fd, POLLOUT, 0};
        // Each stall gets the full timeoutMs afresh, so a slow but moving line can take longer in
        // all; only a whole timeoutMs without room ends the loop.
        int r = ::poll(&p, 1, timeoutMs);
        if (r < 0 && errno != EINTR) return IoError("waiting to write to " + m_path, errno);
        if (r == 0) break;  // no progress within the time-out: the caller sees a short count
    }
    return done;
}

Result<std::size_t> SerialPort::BytesWaiting() const
{
    int n = 0;
    if (::ioctl(m_fd, FIONREAD, &n) != 0) return Failure("counting the bytes waiting on", errno);
    return static_cast<std::size_t>(n);
}

Result<std::size_t> SerialPort::Read(char* buffer, std::size_t max)
{
    for (;;) {
        ssize_t n = ::read(m_fd, buffer, max);
        // In raw mode without a minimum count, an empty read is no data, or the end of the
        // line after a hang-up: only the device can tell which.
        if (n == 0 && max > 0 && HungUp()) return Status::Disconnected(m_path + " hung up");
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return std::size_t{0};
        return Failure("reading from", errno);
    }
}

Result<bool> SerialPort::WaitReadable(int timeoutMs)
{
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        // The rest is worked out afresh each pass, so interrupted polls and empty wake-ups never
        // stretch the total past timeoutMs; a negative rest polls with 0.
        int left = timeoutMs - ElapsedMs(start);
        pollfd p{m_fd, POLLIN, 0};
        int r = ::poll(&p, 1, left < 0 ? 0 : left);
        // A wake-up with none of the bits checked below sleeps a millisecond before polling again,
        // so the loop does not spin.
        if (r > 0) {
            // Bytes that came before a hang-up are still read; then the hang-up is the answer.
            if (p.revents & POLLIN) return true;
            if (p.revents & POLLHUP) return Status::Disconnected(m_path + " hung up");
            if (p.revents & (POLLERR | POLLNVAL)) return Status::Io(m_path + " failed while waiting");
            ::usleep(1000);
        } else if (r < 0 && errno != EINTR) {
            return IoError("waiting for " + m_path, errno);
        }
        // With timeoutMs 0 this polls once and returns false when nothing waits.
        if (ElapsedMs(start) >= timeoutMs) return false;
    }
}

Status SerialPort::FlushInput()
{
    if (::ioctl(m_fd, TCFLSH, TCIFLUSH) != 0) return IoError("emptying the receive queue of " + m_path, errno);
    return Status::Ok();
}

Status SerialPort::FlushOutput()
{
    if (::ioctl(m_fd, TCFLSH, TCOFLUSH) != 0) return IoError("emptying the send queue of " + m_path, errno);
    return Status::Ok();
}

unsigned SerialPort::TakeLineErrors()
{
    serial_icounter_struct c{};
    // A device without counters answers 0 and leaves the stored counts untouched.
    if (::ioctl(m_fd, TIOCGICOUNT, &c) != 0) return 0;
    unsigned bits = 0;
    // Any change sets its bit: overruns stored as 3 and read as 5 give kOverrun, and a next call
    // still reading 5 gives nothing.
    if (c.overrun != m_overruns) bits |= linestatus::kOverrun;
    if (c.parity != m_parity) bits |= linestatus::kParity;
    if (c.frame != m_frames) bits |= linestatus::kFraming;
    if (c.brk != m_breaks) bits |= linestatus::kBreak;
    if (c.buf_overrun != m_bufOverruns) bits |= linestatus::kBufferOverrun;
    m_overruns = c.overrun;
    m_parity = c.parity;
    m_frames = c.frame;
    m_breaks = c.brk;
    m_bufOverruns = c.buf_overrun;
    return bits;
}
