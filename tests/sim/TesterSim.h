// A tester played on a pseudo-terminal. It answers only while the program's end of the line
// is set to the scenario's line format, replies to commands from a table of handlers (the
// identity, reply files of a scenario folder, memory images sent by XMODEM-1K), keeps a
// transcript of both directions and injects faults on demand.
//
// Scenario folder:
//   scenario.txt   "key = value" lines: baud, handshake (0/1), identity (the "IDN?" reply),
//                  line_end (text put for each "\n" of a reply file; "\r\n" by default,
//                  escapes \r and \n), tail128 (1: image tails go in 128-byte blocks),
//                  modem (1: a modem, not a tester: no answer to "IDN?", "OK" to "AT"),
//                  tester_id (the id a TORVIK PRO answers "MEMORY?" with)
//   replies/KEY    the reply to a command whose comma-separated fields, trimmed and joined by
//                  ",", give KEY ("MAV", "JOB,ALL", "FTX,SITE,T1,8")
//   images/NAME    a memory image sent by XMODEM-1K for the command NAME ("SYM", "SYC",
//                  "SYCC"); "SMS" and "SCZ" answer the sizes of SYM and SYC unless replies/
//                  holds an answer
//   memory.txt     a QUORVEX memory in readable text (sim/QuorvexImageScript.h), made into
//                  the three images at load
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "sim/PtyPair.h"

struct SimFault {
    enum class Kind {
        Silence,      // no answer at all
        ErrorReply,   // `text` instead of the answer
        CutReply,     // only the first `at` bytes of the answer
        Pause,        // the first `at` bytes, a pause of `ms`, then the rest
        BadBlock,     // XMODEM block number `block` goes out with a wrong CRC once
        CutTransfer,  // the XMODEM transfer stops for good after block `block`
        HangUp,       // the tester hangs up the line: instead of the answer, or after XMODEM
                      // block `block`; it answers nothing more
        Drip,         // the answer (or the XMODEM transfer) a byte at a time, `ms` apart
        Flood,        // instead of the answer, garbage at `rate` for `ms` (0: until stopped)
        Endless,      // the answer, then its last line again and again at `rate`, until stopped
        Noise,        // XMODEM: `text` before the first block
        Mute,         // the tester falls silent for good: at the command (`at` 1: once it has
                      // answered it), or after XMODEM block `block` of its transfer; it answers
                      // nothing more, "IDN?" included
    };
    Kind kind = Kind::Silence;
    std::string command;  // the command key it applies to; empty for any
    int times = 1;        // how many matching commands (or blocks) it spoils
    std::size_t at = 0;
    int ms = 0;
    int block = 0;
    std::string text;
    long rate = 0;        // bytes per second of Flood and Endless; 0: the line's own rate
};

// One command as the simulator heard it.
struct SimCommand {
    std::string text;                 // without its line end
    std::string key;                  // fields trimmed and joined by ","
    std::vector<std::string> fields;  // trimmed
    bool answered = false;            // false when the line format did not match
};

class CTesterSim {
public:
    using Handler = std::function<void(CTesterSim&, const SimCommand&)>;

    // Loads the scenario folder; an empty path gives a tester with no scenario yet (set the
    // values below before Start).
    explicit CTesterSim(const std::string& scenarioFolder = {});
    ~CTesterSim();
    CTesterSim(const CTesterSim&) = delete;
    CTesterSim& operator=(const CTesterSim&) = delete;

    bool Ok() const { return m_pty.Ok() && m_loadError.empty(); }
    const std::string& LoadError() const { return m_loadError; }
    const std::string& DevicePath() const { return m_pty.SlavePath(); }

    // Scenario values; change only before Start. A baud of 0 answers at any line format.
    SimLineFormat m_line{19200, 0, 8, 'N', 1};
    std::string m_identity;
    std::string m_testerId;
    std::string m_lineEnd = "\r\n";
    bool m_tail128 = false;
    bool m_modem = false;
    std::map<std::string, std::string> m_replies;  // by command key
    std::map<std::string, std::string> m_images;   // by command key
    int m_xmodemTimeoutMs = 5000;                  // wait for the receiver's start and answers

    // Handlers by the command's first word, in upper case; later tests add their own.
    void SetHandler(const std::string& command, Handler handler);

    void Start();
    void Stop();

    void AddFault(SimFault fault);
    std::vector<SimCommand> Commands() const;
    // Waits until the last command taken in is `text`: for a command the program sends without
    // waiting for an answer. False when `hang` passed first (a bound that only ends a hang).
    bool WaitForLastCommand(const std::string& text, std::chrono::milliseconds hang = std::chrono::minutes(2)) const;
    // Both directions in order: "> " lines the program sent, "< " what the tester sent,
    // control bytes shown as <xx>.
    std::string Transcript() const;
    int NaksSeen() const { return m_naks; }
    // Bytes sent so far; cheap to ask while a stream runs (the transcript is copied whole).
    std::size_t BytesSent() const { return m_bytesSent; }
    // True while a reply that keeps sending (a flood, an endless reply) runs: its bytes go on
    // coming whatever pause a loaded machine puts between them.
    bool Streaming() const { return m_streaming; }

    // For handlers: send an answer through the fault filter, or raw bytes, or send a file.
    void Reply(const SimCommand& command, std::string text);
    void SendRaw(const std::string& bytes);
    void SendXmodem(const SimCommand& command, const std::string& data);
    // Reads one byte within `timeoutMs`; -1 when none came.
    int ReadByte(int timeoutMs);
    std::string LineText(const std::string& fileText) const;

private:
    void Run();
    // Sends for `ms` (0: until stopped) at `rate` bytes per second, repeating `pattern`.
    void Stream(const std::string& pattern, long rate, int ms);
    // SendRaw, a byte at a time `dripMs` apart when positive.
    void Send(const std::string& bytes, int dripMs);
    // The receiver's ACK, NAK or CAN; -1 after the time-out.
    int AwaitAnswer();
    void Dispatch(const std::string& line);
    void Answer(const SimCommand& command);  // by the replies and handlers
    bool TakeFault(SimFault::Kind kind, const std::string& key, SimFault& out);
    void Record(bool fromTester, const std::string& bytes);
    void InstallDefaultHandlers();

    PtyPair m_pty;
    std::string m_loadError;
    std::map<std::string, Handler> m_handlers;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_muted{false};
    std::atomic<int> m_naks{0};
    std::atomic<std::size_t> m_bytesSent{0};
    std::atomic<bool> m_streaming{false};
    mutable std::mutex m_mutex;  // guards the faults, commands and transcript
    std::vector<SimFault> m_faults;
    std::vector<SimCommand> m_commands;
    std::vector<std::pair<bool, std::string>> m_transcript;
    std::string m_pending;  // bytes of a command not yet ended
    std::string m_inbox;    // bytes read from the line and not yet taken; the thread's own
    std::size_t m_inboxPos = 0;
};

// The key of a command: its comma-separated fields, trimmed, joined by ",".
std::string SimCommandKey(const std::string& text, std::vector<std::string>* fields = nullptr);
