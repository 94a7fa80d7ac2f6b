// The application's one serial-port object: which serial devices the machine has, each under
// its COM text, opening one, line format and handshake, commands sent after the tester proved
// to be one of ours, replies read until the line goes quiet, and memory images received by
// XMODEM-1K.
//
// Results follow the tester code's convention: a count of bytes (0 for nothing), -801 for
// the driver's own failure, other negative values from comm:: for what the port reported.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/SerialSettings.h"
#include "platform/SerialDevices.h"
#include "platform/SerialPort.h"
#include "tester/CommCodes.h"
#include "tester/PortRefusal.h"

struct MemoryFile;
class IBusyAnimation;
class IProgramServices;

// The text a tester of the maker puts in its identification reply.
inline constexpr const char* kTesterMaker = "DRAVONE";

// Waits of the driver in milliseconds. The defaults are the product's; tests shorten them.
// Every wait runs in slices of at most kPumpSliceMs, each letting the window events run
// through the message pump, so the windows paint and a stop request is seen within a second.
struct SerialTiming {
    int firstByteMs = 4000;      // longest wait for the first byte of a reply
    int replySettleMs = 75;      // quiet period that ends an ordinary reply
    // An ordinary reply must be whole within this, from the start of its read: a tester still
    // sending then (garbage, a reply that never ends) is given up. A longer bound asked by
    // the caller (a listing sized from its count) also gets the time its bytes take at the
    // line's rate.
    int replyDeadlineMs = 30000;
    int lineTimeoutMs = 1500;    // longest wait for a whole line
    int afterWriteMs = 100;      // pause after each command, before its reply is awaited
    int identityPauseMs = 10;    // pause between identity queries
    int writeTimeoutMs = 2000;   // a write that makes no progress this long is short
    int imageRetryMs = 100;      // pause before each retry of an image command
    int imagePauseMs = 250;      // pauses between the image commands
    int customPauseMs = 1000;    // pause between "SYCC" and its receive
    int xmodemStartMs = 3000;    // XMODEM: wait for the sender after each start request
    int xmodemStartTries = 10;
    int xmodemByteMs = 1000;
    int xmodemBlockMs = 10000;
    int xmodemPurgeMs = 1000;
};

class CSerialDriver {
public:
    // A reply is collected in chunks of this size, at most this many bytes per read; the
    // rest stays waiting for the next read.
    static constexpr std::size_t kChunkBytes = 8192;
    static constexpr std::size_t kMaxReplyBytes = 11 * kChunkBytes;
    static constexpr std::size_t kMaxLineBytes = 8192;
    static constexpr int kPumpSliceMs = 100;

    // Opens the line of a device path; the default opens a SerialPort. A fuzz target hands
    // in one that plays a tester from its input.
    using LineOpener = std::function<Result<std::unique_ptr<ISerialLine>>(const std::string& path)>;
    // The serial devices the system lists (ListSerialDevices in the program); tests hand a
    // list of their own. Without one, only the devices `paths` names are looked for.
    using DeviceLister = std::function<std::vector<SerialDeviceInfo>()>;

    // `program` is told of lost bytes and of the image road's failures; it outlives the
    // driver. `paths` gives the device behind each COM text that the settings name.
    explicit CSerialDriver(IProgramServices& program, SerialDevicePaths paths = DefaultSerialDevicePaths(),
                           SerialTiming timing = {}, LineOpener opener = {}, DeviceLister lister = {});
    ~CSerialDriver();
    CSerialDriver(const CSerialDriver&) = delete;
    CSerialDriver& operator=(const CSerialDriver&) = delete;

    // Closes the port and lists the ports (0-based COM indexes, ascending) whose device is
    // there now: each device the system lists, under the COM text that names it or else under
    // the first COM text that names no device yet, and each other device named that is a
    // terminal there now (also one the user may not open, or that another program holds:
    // opening it says why). A built-in port the system lists without a UART is never listed,
    // whatever opening it would say.
    void ScanPorts();
    bool IsPortAvailable(int port) const;
    // The port an unset port setting takes: the first device the system lists (built-in ports
    // with a UART come before USB adapters), else the first port listed; nullopt with none.
    std::optional<int> FirstDevicePort() const { return m_firstDevice; }
    // The device behind a COM index, "" when none is set.
    const std::string& DevicePath(int port) const;
    // A USB adapter's maker and product as the last scan found them, "" for any other port.
    const std::string& AdapterName(int port) const;
    // Why `port` cannot be used: why its last OpenPort since the scan failed, or why the last
    // scan did not list it (no device named counts as missing); nullopt when neither.
    std::optional<PortRefusal> WhyRefused(int port) const;
    bool IsOpen() const { return m_bOpen; }
    // What ended the exchange on the port opened last: comm::kHungUp, kEndlessReply, or 0.
    int LineEnded() const { return m_hungUp ? comm::kHungUp : m_flooded ? comm::kEndlessReply : 0; }
    int SetKind(int model);
    int GetKind() const { return m_nKind; }

    int OpenPort(int port);
    int ClosePort();
    int SetDataFormat(long baud, char parity, int dataBits, int stopBits);
    int SetHandshake(int inMode, int outMode);
    int GetDataBits() const;
    int GetStopBits() const;
    char GetParity() const;
    long GetBaudRate() const;
    int GetHandshakeIn() const;
    int GetHandshakeOut() const;

    // Trims the command, ends it with "\r\n" and, unless it is "IDN?", first checks that a
    // tester of ours answers. Returns the bytes written, equal to the command's new length;
    // after a failed check, comm::kCancelled, kHungUp, kEndlessReply or kTimeout (no answer
    // at all) when one of those ended it, else -801. Once this exchange has met the silence deadline or a reply that
    // never ended, it writes nothing and answers kTimeout or kEndlessReply at once.
    int SendCommand(std::string& command, std::uint16_t& lineStatus);
    // The same send without the identity check, for the modem test alone: a modem never
    // answers "IDN?" with the maker's word, so the check would never let its "AT" through.
    int SendCommandUnchecked(std::string& command, std::uint16_t& lineStatus);
    // 0 when one of up to three "IDN?" queries got a reply naming the maker; comm::kTimeout
    // when none got a byte (the tester stopped answering); else -1. A query that met a
    // hung-up line or a flood (a reply still coming at its deadline, or filling the whole
    // bound, is no identification) ends the check at once with comm::kHungUp or
    // comm::kEndlessReply; one the pump stopped, with -1.
    int CheckIdentity();
    // Collects a reply until the line stays quiet for `settleMs` after a chunk, or until
    // `maxBytes` were read (the rest stays waiting for the next read); 0 when no byte came
    // within the first-byte wait. comm::kEndlessReply when the tester was still sending at
    // the deadline (SerialTiming::replyDeadlineMs), comm::kCancelled when the message pump
    // asked to stop.
    int ReadRaw(std::string& text, std::uint16_t& lineStatus, int settleMs, std::size_t maxBytes = kMaxReplyBytes);
    int ReadReply(std::string& text, std::uint16_t& lineStatus);
    // One line up to and including its line feed, 0 when none came in time.
    int ReadLine(std::string& text, std::uint16_t& lineStatus);
    // A reply read with ReadRaw into `file`, which then holds exactly that reply.
    int ReceiveBlock(MemoryFile& file, std::uint16_t& lineStatus, int settleMs, std::size_t maxBytes = kMaxReplyBytes);
    // The pending error (0 for none) and its line status; -801 with status 0 when closed.
    int CommError(std::uint16_t& lineStatus);
    // Tries the handshake and format candidates from `cursors` on at the current baud until
    // one answers `command`; see the .cpp for the walk. A line that hung up or keeps sending
    // ends the walk with comm::kHungUp or kEndlessReply and an empty reply.
    int AutodetectFormat(std::string& reply, const std::string& command, std::vector<unsigned>& cursors);
    // The three memory images of a tester: lengths by "SMS" and "SCZ", images by "SYM",
    // "SYC" and "SYCC". "SCZ" and "SYC" only when the cable file holds no whole 240-byte
    // record; otherwise its whole records give the cable length. A failure is pushed onto the
    // error list naming the command or image; the caller tells the user.
    int ReceiveImages(const std::string& testPath, const std::string& cablePath, const std::string& customPath,
                      int& testLength, int& cableLength);

    // Where the windows hook in: the busy animation of the image receive and the pump that
    // lets waiting window events run during every wait and answers true when the user asked
    // to stop (Cancel, a request to close the program). Both may stay unset.
    void SetBusyAnimation(IBusyAnimation* animation) { m_pAnimation = animation; }
    // Answers the pump it replaces.
    std::function<bool()> SetMessagePump(std::function<bool()> pump) { return std::exchange(m_pump, std::move(pump)); }

    // Candidate lists; fixed by the constructor.
    const std::vector<long> m_BaudRates{kSerialBaudRates.begin(), kSerialBaudRates.end()};
    const std::vector<unsigned> m_HandshakeIn{0, 1};
    const std::vector<unsigned> m_HandshakeOut{0, 1};  // paired with m_HandshakeIn by index
    const std::vector<unsigned> m_DataBits{8};
    const std::vector<unsigned> m_StopBits{1};
    const std::vector<char> m_Parities{'N'};
    // Ports found by the last scan, 0-based, ascending.
    std::vector<int> m_Ports;

private:
    int Send(std::string& command, std::uint16_t& lineStatus, bool checkIdentity);
    int Fail(const Status& status, bool fileTransfer = false);
    int Finish(int result);
    int SendWithRetries(const char* command, int tries);
    int QueryLength(const char* command, int& length);
    int ReceiveFile(const std::string& path, std::size_t expectedBytes);
    // Runs the message pump; true (and remembered in m_bStopped) when it asked to stop.
    bool Pump();
    // Waits `ms` in pumped slices; false when the pump asked to stop.
    bool Sleep(int ms);
    // 1 once a byte waits, 0 after `ms` without one, or a negative code (kCancelled, a port
    // failure).
    int WaitForByte(int ms);
    // WaitForByte for the first byte of a reply, counting the silence: comm::kTimeout once the
    // tester has been silent for the reply deadline, summed over the waits since its last byte.
    int WaitForReply(int ms);
    bool Silent() const { return m_silentMs >= m_timing.replyDeadlineMs; }
    // A reply read until its deadline and still coming: the tester keeps sending, and the
    // exchange ends there; another command would only read the same stream for another deadline.
    int EndlessReply();
    // How long `bytes` take at the line's rate (ten bits a byte).
    int TimeAtLineRateMs(std::size_t bytes) const;

    // The COM index that names `device` already, by its path or by the device it leads to.
    std::optional<int> IndexOfDevice(const std::string& device) const;

    IProgramServices& m_program;
    SerialDevicePaths m_paths;  // grows as the scans give COM texts to devices the settings did not name
    SerialTiming m_timing;
    LineOpener m_opener;
    DeviceLister m_lister;
    std::vector<std::string> m_adapters;  // by COM index, from the last scan
    std::map<int, PortRefusal> m_refusals;  // by COM index: the scan's, then the last open's
    std::optional<int> m_firstDevice;       // FirstDevicePort(), from the last scan
    std::unique_ptr<ISerialLine> m_port;
    int m_nCurrentPort = -1;
    bool m_bOpen = false;
    int m_nKind = 0;
    int m_pendingError = 0;  // the last failure of the port, taken by CommError
    std::uint16_t m_pendingStatus = 0;
    IBusyAnimation* m_pAnimation = nullptr;
    std::function<bool()> m_pump;
    bool m_bStopped = false;  // the pump asked to stop during the running operation
    // First-byte waits that went unanswered since the tester's last byte, in milliseconds: an
    // exchange with a tester gone silent ends at the reply deadline, however many sends,
    // resends and identity queries the drivers would still try.
    int m_silentMs = 0;
    bool m_flooded = false;  // a reply of this exchange never ended (EndlessReply)
    bool m_hungUp = false;   // the line hung up since the port was opened
    bool m_lineSilent = false;  // the last ReadLine got not a byte
};

// Gives the driver's waits `pump` for the life of the scope and then puts back the one before:
// each command that talks to a tester says which window its waits answer to.
class CScopedMessagePump {
public:
    CScopedMessagePump(CSerialDriver& driver, std::function<bool()> pump)
        : m_driver(driver), m_previous(driver.SetMessagePump(std::move(pump)))
    {
    }
    ~CScopedMessagePump() { m_driver.SetMessagePump(std::move(m_previous)); }
    CScopedMessagePump(const CScopedMessagePump&) = delete;
    CScopedMessagePump& operator=(const CScopedMessagePump&) = delete;

private:
    CSerialDriver& m_driver;
    std::function<bool()> m_previous;
};
