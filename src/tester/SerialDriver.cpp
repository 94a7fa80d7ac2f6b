#include "tester/SerialDriver.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <thread>

#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "platform/Numbers.h"
#include "platform/XmodemReceiver.h"
#include "seams/IProgress.h"
#include "seams/StringIds.h"
#include "tester/CommCodes.h"
#include "tester/PortText.h"

namespace {

// A count that no receive queue reaches: the first chunk waits at least two settle periods.
constexpr std::size_t kNoCount = SIZE_MAX;

// Cable records are 240 bytes; a cache file counts only whole records.
constexpr std::uintmax_t kCableRecordBytes = 240;

// A sender of memory images must keep at least this share of the line's rate.
constexpr long kXmodemMinRateDivisor = 4;

int MsUntil(std::chrono::steady_clock::time_point until)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
}

// Shows the busy animation for the life of the scope.
class AnimationScope {
public:
    AnimationScope(IBusyAnimation* animation, const std::string& caption) : m_animation(animation)
    {
        if (m_animation) m_animation->Start("FileMove.avi", caption);
    }
    ~AnimationScope()
    {
        if (m_animation) m_animation->Stop();
    }
    AnimationScope(const AnimationScope&) = delete;
    AnimationScope& operator=(const AnimationScope&) = delete;

private:
    IBusyAnimation* m_animation;
};

}  // namespace

CSerialDriver::CSerialDriver(IProgramServices& program, SerialDevicePaths paths, SerialTiming timing,
                             LineOpener opener, DeviceLister lister)
    : m_program(program),
      m_paths(std::move(paths)),
      m_timing(timing),
      m_opener(std::move(opener)),
      m_lister(std::move(lister))
{
    if (!m_opener)
        m_opener = [](const std::string& path) -> Result<std::unique_ptr<ISerialLine>> {
            Result<SerialPort> port = SerialPort::Open(path);
            if (!port.ok()) return port.status();
            return std::unique_ptr<ISerialLine>(std::make_unique<SerialPort>(std::move(port).value()));
        };
    ScanPorts();
}

CSerialDriver::~CSerialDriver() { (void)ClosePort(); }

bool CSerialDriver::Pump()
{
    if (m_pump && m_pump()) m_bStopped = true;
    return m_bStopped;
}

bool CSerialDriver::Sleep(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (Pump()) return false;
        const int left = MsUntil(until);
        if (left <= 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, kPumpSliceMs)));
    }
}

int CSerialDriver::WaitForByte(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (Pump()) return comm::kCancelled;
        const int left = MsUntil(until);
        if (left <= 0) return 0;
        Result<bool> ready = m_port->WaitReadable(std::min(left, kPumpSliceMs));
        if (!ready.ok()) return Fail(ready.status());
        if (*ready) {
            m_silentMs = 0;
            return 1;
        }
    }
}

// The waits are counted as asked, not timed: each silent wait spends its whole length.
int CSerialDriver::WaitForReply(int ms)
{
    if (Silent()) return comm::kTimeout;
    const int r = WaitForByte(ms);
    if (r == 0) m_silentMs += ms;
    return r;
}

int CSerialDriver::EndlessReply()
{
    m_flooded = true;
    return comm::kEndlessReply;
}

int CSerialDriver::TimeAtLineRateMs(std::size_t bytes) const
{
    // An unknown rate is taken as the slowest a tester offers.
    const long baud = std::max<long>(GetBaudRate(), kSerialBaudRates.front());
    return static_cast<int>(std::min<std::uint64_t>(bytes * std::uint64_t{10000} / static_cast<std::uint64_t>(baud), INT_MAX));
}

int CSerialDriver::Fail(const Status& status, bool fileTransfer)
{
    m_pendingError = comm::CodeFor(status, fileTransfer);
    if (m_pendingError == comm::kHungUp) m_hungUp = true;
    return m_pendingError;
}

// Every exit of a read but the no-answer exit: a pending error replaces the result.
int CSerialDriver::Finish(int result)
{
    std::uint16_t status = 0;
    int error = CommError(status);
    return error != 0 ? error : result;
}

std::optional<int> CSerialDriver::IndexOfDevice(const std::string& device) const
{
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::canonical(device, ec);
    for (int n = 0; n < static_cast<int>(m_paths.size()); ++n) {
        if (m_paths[n].empty()) continue;
        if (m_paths[n] == device) return n;
        std::error_code other;
        if (!ec && std::filesystem::canonical(m_paths[n], other) == target && !other) return n;
    }
    return std::nullopt;
}

void CSerialDriver::ScanPorts()
{
    m_Ports.clear();
    (void)ClosePort();
    m_refusals.clear();
    m_firstDevice.reset();
    m_adapters.assign(m_paths.size(), {});
    std::vector<bool> listed(m_paths.size(), false);
    for (const SerialDeviceInfo& device : m_lister ? m_lister() : std::vector<SerialDeviceInfo>{}) {
        std::optional<int> index = IndexOfDevice(device.path);
        if (device.placeholder) {
            // No UART behind it: a COM text that names it has nothing there, and no other
            // COM text is given to it.
            if (index) m_refusals[*index] = PortRefusal{PortRefusalCause::Missing, m_paths[*index], {}, {}};
            continue;
        }
        if (!index) {
            // The first COM text the settings leave free; it stays this device's for the run.
            auto free = std::find(m_paths.begin(), m_paths.end(), std::string());
            index = static_cast<int>(free - m_paths.begin());
            if (free == m_paths.end()) m_paths.emplace_back();
            m_paths[*index] = device.path;
            m_adapters.resize(m_paths.size());
            listed.resize(m_paths.size());
        }
        m_adapters[*index] = Trim(device.maker + " " + device.product);
        listed[*index] = true;
        if (!m_firstDevice) m_firstDevice = *index;
    }
    for (int n = 0; n < static_cast<int>(m_paths.size()); ++n) {
        if (listed[n]) {
            m_Ports.push_back(n);
        } else if (!m_paths[n].empty() && !m_refusals.count(n)) {
            // A device the user may not open, or that another program holds, is there all the
            // same: it is listed, and opening it tells why it refuses.
            const Status probed = SerialPort::Probe(m_paths[n]);
            const PortRefusal refusal = RefusalOf(probed, m_paths[n]);
            if (!probed.ok() && (refusal.cause == PortRefusalCause::Missing || refusal.cause == PortRefusalCause::NotSerial))
                m_refusals[n] = refusal;
            else
                m_Ports.push_back(n);
        }
    }
    if (!m_firstDevice && !m_Ports.empty()) m_firstDevice = m_Ports.front();
}

bool CSerialDriver::IsPortAvailable(int port) const
{
    for (int p : m_Ports)
        if (p == port) return true;
    return false;
}

const std::string& CSerialDriver::DevicePath(int port) const
{
    static const std::string kNone;
    return port >= 0 && port < static_cast<int>(m_paths.size()) ? m_paths[port] : kNone;
}

std::optional<PortRefusal> CSerialDriver::WhyRefused(int port) const
{
    if (auto found = m_refusals.find(port); found != m_refusals.end()) return found->second;
    if (IsPortAvailable(port)) return std::nullopt;
    const std::string& device = DevicePath(port);
    return PortRefusal{PortRefusalCause::Missing, device.empty() ? PortText(port) : device, {}, {}};
}

const std::string& CSerialDriver::AdapterName(int port) const
{
    static const std::string kNone;
    return port >= 0 && port < static_cast<int>(m_adapters.size()) ? m_adapters[port] : kNone;
}

int CSerialDriver::SetKind(int model)
{
    m_nKind = model;
    return 0;
}

int CSerialDriver::OpenPort(int port)
{
    m_silentMs = 0;  // each exchange has its own deadline
    m_flooded = false;
    m_hungUp = false;
    if (m_bOpen && port == m_nCurrentPort) return 0;
    if (int r = ClosePort(); r != 0) return r;
    if (DevicePath(port).empty()) return comm::kDriverFailure;
    Result<std::unique_ptr<ISerialLine>> opened = m_opener(m_paths[port]);
    if (!opened.ok()) {
        m_refusals[port] = RefusalOf(opened.status(), m_paths[port]);
        return comm::kDriverFailure;
    }
    m_refusals.erase(port);
    m_port = std::move(opened).value();
    (void)m_port->SetHandshake(0, 0);
    m_nCurrentPort = port;
    m_bOpen = true;
    m_pendingError = 0;
    m_pendingStatus = 0;
    return 0;
}

int CSerialDriver::ClosePort()
{
    int result = 0;
    if (m_bOpen) {
        std::uint16_t status = 0;
        result = CommError(status);
    }
    m_bOpen = false;
    m_port.reset();
    return result;
}

int CSerialDriver::SetDataFormat(long baud, char parity, int dataBits, int stopBits)
{
    if (!m_bOpen) return comm::kDriverFailure;
    Status st = m_port->SetFormat({baud, parity, dataBits, stopBits});
    return st.ok() ? 0 : comm::CodeFor(st);
}

int CSerialDriver::SetHandshake(int inMode, int outMode)
{
    if (!m_bOpen) return comm::kDriverFailure;
    Status st = m_port->SetHandshake(inMode, outMode);
    return st.ok() ? 0 : comm::CodeFor(st);
}

int CSerialDriver::GetDataBits() const
{
    if (!m_bOpen) return 0;
    Result<LineFormat> f = m_port->GetFormat();
    return f.ok() ? f->dataBits : 0;
}

int CSerialDriver::GetStopBits() const
{
    if (!m_bOpen) return 0;
    Result<LineFormat> f = m_port->GetFormat();
    return f.ok() ? f->stopBits : 0;
}

char CSerialDriver::GetParity() const
{
    if (!m_bOpen) return 0;
    Result<LineFormat> f = m_port->GetFormat();
    return f.ok() ? f->parity : 0;
}

long CSerialDriver::GetBaudRate() const
{
    if (!m_bOpen) return 0;
    Result<LineFormat> f = m_port->GetFormat();
    return f.ok() ? f->baud : 0;
}

int CSerialDriver::GetHandshakeIn() const
{
    if (!m_bOpen) return 0;
    Result<std::pair<int, int>> h = m_port->GetHandshake();
    return h.ok() ? h->first : 0;
}

int CSerialDriver::GetHandshakeOut() const
{
    if (!m_bOpen) return 0;
    Result<std::pair<int, int>> h = m_port->GetHandshake();
    return h.ok() ? h->second : 0;
}

int CSerialDriver::CommError(std::uint16_t& lineStatus)
{
    if (!m_bOpen) {
        lineStatus = 0;
        return comm::kDriverFailure;
    }
    lineStatus = m_pendingStatus;
    int error = m_pendingError;
    m_pendingError = 0;
    m_pendingStatus = 0;
    return error;
}

int CSerialDriver::SendCommand(std::string& command, std::uint16_t& lineStatus)
{
    return Send(command, lineStatus, true);
}

int CSerialDriver::SendCommandUnchecked(std::string& command, std::uint16_t& lineStatus)
{
    return Send(command, lineStatus, false);
}

int CSerialDriver::Send(std::string& command, std::uint16_t& lineStatus, bool checkIdentity)
{
    lineStatus = 0;
    m_bStopped = false;
    if (!m_bOpen) return comm::kDriverFailure;
    TrimString(command);
    if (command.size() < 2 || command.compare(command.size() - 2, 2, "\r\n") != 0) command += "\r\n";
    if (Silent()) return comm::kTimeout;
    if (m_flooded) return comm::kEndlessReply;
    if (checkIdentity && command.rfind("IDN?", 0) != 0) {
        if (int id = CheckIdentity(); id != 0) return m_bStopped ? comm::kCancelled : id < -1 ? id : comm::kDriverFailure;
    }

    (void)m_port->FlushInput();
    (void)m_port->FlushOutput();
    Result<std::size_t> written = m_port->Write(command, m_timing.writeTimeoutMs);
    const bool slept = Sleep(m_timing.afterWriteMs);
    m_pendingStatus = static_cast<std::uint16_t>(m_port->TakeLineErrors());
    if (!written.ok()) {
        Fail(written.status());
        int error = CommError(lineStatus);
        return error != 0 ? error : comm::kDriverFailure;
    }
    if (!slept) return comm::kCancelled;
    if (*written == command.size()) return static_cast<int>(*written);
    return comm::kDriverFailure;
}

int CSerialDriver::CheckIdentity()
{
    static const std::string kQuery = "IDN?\r\n";
    // After a reply that never came, one query tells whether the tester is back: another round
    // of them would only wait out the same silence again.
    const int attempts = m_silentMs > 0 ? 1 : 3;
    bool silent = true;  // every query went out and none got a byte back
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (Silent()) return comm::kTimeout;
        Result<std::size_t> written = m_port->Write(kQuery, m_timing.writeTimeoutMs);
        if (!written.ok() && written.status().code() == Errc::Disconnected) {
            m_hungUp = true;
            return comm::kHungUp;
        }
        if (!written.ok() || *written != kQuery.size()) {
            silent = false;
            continue;  // a refused write ends the try at once
        }
        std::string reply;
        std::uint16_t status = 0;
        const int r = ReadRaw(reply, status, m_timing.replySettleMs);
        if (r == comm::kCancelled) return -1;
        // Neither a flood nor a dead line answers a second query any better.
        if (comm::EndsExchange(r)) return r;
        if (r >= static_cast<int>(kMaxReplyBytes)) return EndlessReply();
        if (reply.find(kTesterMaker) != std::string::npos) return 0;
        silent = silent && r == 0;
        if (!Sleep(m_timing.identityPauseMs)) return -1;
    }
    // Not a byte to any query: the tester has stopped answering, whichever protocol asked.
    return silent ? comm::kTimeout : -1;
}

int CSerialDriver::ReadRaw(std::string& text, std::uint16_t& lineStatus, int settleMs, std::size_t maxBytes)
{
    lineStatus = 0;
    text.clear();
    m_bStopped = false;
    if (!m_bOpen) return comm::kDriverFailure;
    const auto start = std::chrono::steady_clock::now();
    const int deadlineMs = maxBytes <= kMaxReplyBytes
                               ? m_timing.replyDeadlineMs
                               : std::max(m_timing.replyDeadlineMs, m_timing.firstByteMs + TimeAtLineRateMs(maxBytes));
    const auto deadline = start + std::chrono::milliseconds(deadlineMs);

    const int first = WaitForReply(m_timing.firstByteMs);
    if (first == comm::kCancelled || first == comm::kTimeout) return first;
    if (first < 0) return Finish(first);
    if (first == 0) return 0;

    std::vector<char> chunk(kChunkBytes);
    std::size_t taken = 0;   // bytes read by this call: the bound counts these
    bool textEnded = false;  // an overrun or an empty chunk ended the text
    std::size_t previous = kNoCount;
    while (taken < maxBytes) {
        // Wait until the queue stops growing over a settle period, or a full chunk waits.
        std::size_t count = 0;
        for (;;) {
            if (!Sleep(settleMs)) return comm::kCancelled;
            Result<std::size_t> waiting = m_port->BytesWaiting();
            if (!waiting.ok()) return Finish(Fail(waiting.status()));
            count = *waiting;
            if (count == previous || count > kChunkBytes) break;
            // Still coming after the deadline: a reply that never ends.
            if (std::chrono::steady_clock::now() > deadline) return EndlessReply();
            previous = count;
        }
        if (count == 0) break;

        std::size_t want = std::min({count, kChunkBytes, maxBytes - taken});
        Result<std::size_t> got = m_port->Read(chunk.data(), want);
        if (!got.ok()) return Finish(Fail(got.status()));
        if (*got == 0) break;
        taken += *got;

        unsigned errors = m_port->TakeLineErrors();
        if (errors & (linestatus::kOverrun | linestatus::kBufferOverrun)) {
            // Bytes were lost inside this chunk: the text ends before it.
            m_program.Errors().AddCommError(static_cast<int>(count), 0, "%s %d", "SerialDriver", 1229);
            textEnded = true;
        }
        if (!textEnded) {
            // Replies are text: a chunk contributes its bytes up to the first NUL.
            std::size_t len = 0;
            while (len < *got && chunk[len] != '\0') ++len;
            text.append(chunk.data(), len);
        }
        if (std::chrono::steady_clock::now() > deadline && taken < maxBytes) return EndlessReply();
    }
    return Finish(static_cast<int>(text.size()));
}

int CSerialDriver::ReadReply(std::string& text, std::uint16_t& lineStatus)
{
    text.clear();
    lineStatus = 0;
    if (!m_bOpen) return comm::kDriverFailure;
    std::string reply;
    int r = ReadRaw(reply, lineStatus, m_timing.replySettleMs);
    if (r < 0) return r;
    text = std::move(reply);
    return static_cast<int>(text.size());
}

int CSerialDriver::ReadLine(std::string& text, std::uint16_t& lineStatus)
{
    text.clear();
    lineStatus = 0;
    m_bStopped = false;
    if (!m_bOpen) return comm::kDriverFailure;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timing.lineTimeoutMs);
    std::string line;
    m_lineSilent = true;
    // Byte by byte, so that nothing after the line feed is taken from the queue.
    while (line.size() < kMaxLineBytes) {
        const int left = MsUntil(until);
        if (left <= 0) return Finish(0);
        const int ready = WaitForByte(left);
        if (ready == comm::kCancelled) return ready;
        if (ready < 0) return Finish(ready);
        if (ready == 0) return Finish(0);
        char c = 0;
        Result<std::size_t> got = m_port->Read(&c, 1);
        if (!got.ok()) return Finish(Fail(got.status()));
        if (*got == 0) continue;
        m_lineSilent = false;
        line += c;
        if (c == '\n') break;
    }
    std::size_t count = line.size();
    std::size_t nul = line.find('\0');
    text = nul == std::string::npos ? line : line.substr(0, nul);
    return Finish(static_cast<int>(count));
}

int CSerialDriver::ReceiveBlock(MemoryFile& file, std::uint16_t& lineStatus, int settleMs, std::size_t maxBytes)
{
    lineStatus = 0;
    m_bStopped = false;
    if (!m_bOpen) return comm::kDriverFailure;
    if (Pump()) return comm::kCancelled;
    std::string text;
    int r = ReadRaw(text, lineStatus, settleMs, maxBytes);
    if (r > 0) {
        // The file holds this reply only: a shorter reply must not leave the tail of an
        // earlier, longer one behind to be read as lines of this one.
        file.data = std::move(text);
        file.pos = 0;
    }
    return r;
}

int CSerialDriver::AutodetectFormat(std::string& reply, const std::string& command, std::vector<unsigned>& cursors)
{
    reply.clear();
    if (cursors.size() < 4) cursors.resize(4, 0);
    if (!m_bOpen) return 0;
    long baud = GetBaudRate();
    for (unsigned h = cursors[0]; h < m_HandshakeIn.size() && h < m_HandshakeOut.size(); ++h) {
        (void)SetHandshake(static_cast<int>(m_HandshakeIn[h]), static_cast<int>(m_HandshakeOut[h]));
        for (unsigned d = cursors[1]; d < m_DataBits.size(); ++d) {
            for (unsigned s = cursors[2]; s < m_StopBits.size(); ++s) {
                for (unsigned p = cursors[3]; p < m_Parities.size(); ++p) {
                    int result = SetDataFormat(baud, m_Parities[p], static_cast<int>(m_DataBits[d]),
                                               static_cast<int>(m_StopBits[s]));
                    if (result != 0) continue;
                    std::string copy = command;
                    std::uint16_t status = 0;
                    // Silence at a setting being tried is no tester gone silent.
                    m_silentMs = 0;
                    int sent = SendCommand(copy, status);
                    // A line that hung up or floods answers at no setting.
                    if (sent == comm::kHungUp || sent == comm::kEndlessReply) return sent;
                    if (sent != static_cast<int>(copy.size())) continue;
                    std::string answer;
                    const int read = ReadReply(answer, status);
                    m_silentMs = 0;
                    if (read == comm::kHungUp || read == comm::kEndlessReply) return read;
                    if (!answer.empty()) {
                        cursors = {h, d, s, p};
                        reply = std::move(answer);
                        return result;
                    }
                }
            }
        }
    }
    return 0;
}

int CSerialDriver::SendWithRetries(const char* command, int tries)
{
    int result = comm::kDriverFailure;
    for (int attempt = 0; attempt < tries; ++attempt) {
        std::string text = command;
        std::uint16_t status = 0;
        result = SendCommand(text, status);
        if (result >= 0 || comm::EndsExchange(result)) return result;
        if (!Sleep(m_timing.imageRetryMs)) return comm::kCancelled;
    }
    return result;
}

// Sends a length query and reads its one-line answer, up to four tries while either fails.
int CSerialDriver::QueryLength(const char* command, int& length)
{
    int result = comm::kDriverFailure;
    std::string line;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!Sleep(m_timing.imageRetryMs)) return comm::kCancelled;
        std::string text = command;
        std::uint16_t status = 0;
        result = SendCommand(text, status);
        if (comm::EndsExchange(result)) return result;
        if (result < 0) continue;
        result = ReadLine(line, status);
        if (result >= 0 || comm::EndsExchange(result)) break;
    }
    if (result < 0) return result;
    // Not a byte within the line's wait: the tester has stopped answering, which the user is
    // to hear rather than of a length of 0.
    if (result == 0 && m_lineSilent) return comm::kTimeout;
    long long number = ParseIntLoose(line);  // 0 for a line without a number
    length = number < 0 || number > INT_MAX ? 0 : static_cast<int>(number);
    return 0;
}

int CSerialDriver::ReceiveFile(const std::string& path, std::size_t expectedBytes)
{
    XmodemOptions options;
    options.expectedBytes = expectedBytes;
    options.startTimeoutMs = m_timing.xmodemStartMs;
    options.startTries = m_timing.xmodemStartTries;
    options.byteTimeoutMs = m_timing.xmodemByteMs;
    options.blockTimeoutMs = m_timing.xmodemBlockMs;
    options.purgeQuietMs = m_timing.xmodemPurgeMs;
    options.silenceMs = m_timing.replyDeadlineMs;
    options.minBytesPerSecond = static_cast<std::size_t>(std::max(GetBaudRate(), 0L) / 10 / kXmodemMinRateDivisor);
    options.stopRequested = [this] { return Pump(); };
    XmodemReceiver receiver(*m_port, options);
    Result<std::size_t> got = receiver.ReceiveFile(path);
    if (!got.ok()) return m_bStopped ? comm::kCancelled : comm::CodeFor(got.status(), true);
    return 0;
}

int CSerialDriver::ReceiveImages(const std::string& testPath, const std::string& cablePath,
                                 const std::string& customPath, int& testLength, int& cableLength)
{
    AnimationScope animation(m_pAnimation, m_program.String(ids::kImageReceiveTitle));
    testLength = 0;
    cableLength = 0;
    m_bStopped = false;
    if (!m_bOpen) return comm::kDriverFailure;

    // Which image failed is for the log; the caller tells the user.
    auto failed = [this](const char* what, int code) {
        if (code != comm::kCancelled) m_program.Errors().AddCommError(code, 0, "%s (%s %d)", what, "SerialDriver", __LINE__);
        return code;
    };
    // A tester image is never empty and never larger than the receiver's bound; any other
    // announced length is a broken answer, refused before a receive could run unbounded.
    auto lengthOk = [](int length) { return length > 0 && static_cast<std::size_t>(length) <= kMaxXmodemBytes; };

    if (int r = QueryLength("SMS", testLength); r < 0) return failed("SMS", r);
    if (!lengthOk(testLength)) return failed("SMS", comm::kBadLength);

    // A cache file holds whole 240-byte records. One without a single record (an empty one
    // left by a failed write included) is as good as none: received again, with its length
    // asked, so that the cache is cut to that length rather than keeping the XMODEM padding.
    std::error_code ec;
    std::uintmax_t cableSize = std::filesystem::file_size(cablePath, ec);
    const bool haveCable = !ec && cableSize >= kCableRecordBytes;
    if (haveCable) {
        cableLength = static_cast<int>(std::min<std::uintmax_t>(cableSize - cableSize % kCableRecordBytes, INT_MAX));
    } else {
        if (int r = QueryLength("SCZ", cableLength); r < 0) return failed("SCZ", r);
        if (!lengthOk(cableLength)) return failed("SCZ", comm::kBadLength);
    }

    if (!Sleep(m_timing.imagePauseMs)) return comm::kCancelled;
    if (int r = SendWithRetries("SYM", 4); r < 0) return failed("SYM", r);
    if (!Sleep(m_timing.imagePauseMs)) return comm::kCancelled;
    if (int r = ReceiveFile(testPath, static_cast<std::size_t>(testLength)); r < 0) return failed("SYM test image", r);

    if (!haveCable) {
        if (int r = SendWithRetries("SYC", 1); r < 0) return failed("SYC", r);
        if (int r = ReceiveFile(cablePath, static_cast<std::size_t>(cableLength)); r < 0)
            return failed("SYC cable data image", r);
    }

    if (!Sleep(m_timing.imagePauseMs)) return comm::kCancelled;
    if (int r = SendWithRetries("SYCC", 1); r < 0) return failed("SYCC", r);
    if (!Sleep(m_timing.customPauseMs)) return comm::kCancelled;
    int r = ReceiveFile(customPath, 0);
    if (r < 0) return failed("SYCC custom cable image", r);
    return r;
}
