/*
 * Simulates a serial tester on a pseudo-terminal. A background thread reads what the program
 * writes, splits it into lines and logs each line as a command. Each command is answered from the
 * scenario's reply files, from a registered handler, or with "Huh?". The constructor loads the
 * scenario folder (settings, reply files, image files, and memory.txt built into images) before
 * Start launches the thread. Replies and XMODEM image sends pass through TakeFault, which uses up
 * queued faults that silence, cut, slow, flood or corrupt them; a mutex guards the command log,
 * the transcript and the faults shared with test code.
 */
#include "sim/TesterSim.h"

#include "sim/QuorvexImageBuilder.h"
#include "sim/QuorvexImageScript.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sstream>
#include <unistd.h>

namespace {

// XMODEM control bytes: SOH starts a 128-byte block, STX a 1024-byte block, EOT ends the transfer,
// ACK and NAK accept or refuse a block, and CAN cancels.
constexpr unsigned char kSoh = 0x01, kStx = 0x02, kEot = 0x04, kAck = 0x06, kNak = 0x15, kCan = 0x18;

std::string TrimReply(const std::string& s)
{
    std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Turns \r, \n and \t in a scenario value into their control characters. Any other escaped
// character stands for itself, so "\\" gives one backslash; a lone backslash at the end is kept.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Reads in binary so image bytes and line ends arrive unchanged; returns false only when the file
// cannot be opened.
bool ReadWhole(const std::filesystem::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// The XMODEM CRC: polynomial 0x1021, starting from zero, each byte fed in most significant bit
// first. Bits shifted above bit 15 never feed back, so the cast at the end yields the 16-bit
// result.
unsigned short Crc16(const std::string& data)
{
    unsigned crc = 0;
    for (unsigned char b : data) {
        crc ^= static_cast<unsigned>(b) << 8;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    }
    return static_cast<unsigned short>(crc);
}

}  // namespace

// Splits at every comma, trims each part and joins the parts again, so " SYM , 1 " and "SYM,1"
// share the key "SYM,1". Letter case is kept and empty parts stay as empty fields; an empty line
// gives the empty key.
std::string SimCommandKey(const std::string& text, std::vector<std::string>* fields)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        parts.push_back(TrimReply(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::string key;
    for (std::size_t i = 0; i < parts.size(); ++i) key += (i ? "," : "") + parts[i];
    if (fields) *fields = parts;
    return key;
}

CTesterSim::CTesterSim(const std::string& scenarioFolder)
{
    InstallDefaultHandlers();
    // With no folder, the simulator answers only through its default handlers.
    if (scenarioFolder.empty()) return;
    namespace fs = std::filesystem;
    fs::path root(scenarioFolder);
    std::string text;
    // Without scenario.txt the load error is set and nothing else in the folder is read.
    if (!ReadWhole(root / "scenario.txt", text)) {
        m_loadError = "no scenario.txt in " + scenarioFolder;
        return;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines without '=' are skipped. An unknown key sets the load error but reading goes on,
        // so a later unknown key replaces an earlier key's message.
        if (line.empty() || line[0] == '#') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = TrimReply(line.substr(0, eq));
        std::string value = TrimReply(line.substr(eq + 1));
        // strtol gives 0 for a value that is not a number, and a baud of 0 makes Dispatch answer
        // at any line format.
        if (key == "baud") m_line.baud = std::strtol(value.c_str(), nullptr, 10);
        else if (key == "handshake") m_line.handshake = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
        else if (key == "identity") m_identity = value;
        else if (key == "line_end") m_lineEnd = Unescape(value);
        else if (key == "tail128") m_tail128 = value == "1";
        else if (key == "tester_id") m_testerId = value;
        else if (key == "modem") m_modem = value == "1";
        else m_loadError = "unknown scenario key " + key;
    }
    std::error_code ec;
    // Reply files are keyed by their normalised file name and get the scenario's line end for each
    // '\n'. Image files are keyed by their upper-cased name and kept byte for byte. A missing or
    // unreadable directory is skipped through the error code.
    for (const char* sub : {"replies", "images"}) {
        if (!fs::is_directory(root / sub, ec)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(root / sub, ec)) {
            std::string content;
            if (!ReadWhole(entry.path(), content)) continue;
            std::string name = entry.path().filename().string();
            if (std::string(sub) == "replies") m_replies[SimCommandKey(name)] = LineText(content);
            else m_images[Upper(name)] = content;
        }
    }
    // A QUORVEX memory described in text is made into its three images here.
    if (std::string memory; ReadWhole(root / "memory.txt", memory)) {
        CQuorvexImageBuilder builder;
        std::string error;
        // A description that cannot be understood stops the load with the failing line named;
        // replies and image files are loaded by then.
        if (!BuildQuorvexImages(memory, builder, error)) {
            m_loadError = "memory.txt " + error;
            return;
        }
        // Set after the images folder is read, so these replace any SYM, SYC or SYCC file found
        // there.
        m_images["SYM"] = builder.TestImage();
        m_images["SYC"] = builder.CableImage();
        m_images["SYCC"] = builder.CustomImage();
    }
}

// The reader thread is joined before the members it uses are destroyed.
CTesterSim::~CTesterSim() { Stop(); }

// Each '\n' becomes the scenario's line end, so with "\r" a file's "OK\n" becomes "OK\r". An
// existing '\r' stays, so a CRLF file keeps it before the new line end.
std::string CTesterSim::LineText(const std::string& fileText) const
{
    std::string out;
    for (char c : fileText) {
        if (c == '\n') out += m_lineEnd;
        else out += c;
    }
    return out;
}

void CTesterSim::InstallDefaultHandlers()
{
    // In modem mode the identity query gets no reply at all.
    SetHandler("IDN?", [](CTesterSim& sim, const SimCommand& c) {
        if (!sim.m_modem) sim.Reply(c, sim.m_identity + sim.m_lineEnd);
    });
    // A modem's verbose result code; a tester answers "AT" as its scenario's replies/AT says.
    SetHandler("AT", [](CTesterSim& sim, const SimCommand& c) {
        sim.Reply(c, sim.m_modem ? std::string("\r\nOK\r\n") : "Huh?" + sim.m_lineEnd);
    });
    // Makes one handler per image name that replies with the image's byte count, or 0 when the
    // scenario has none, so SMS and SCZ still answer.
    auto size = [](const char* image) {
        return [image](CTesterSim& sim, const SimCommand& c) {
            auto it = sim.m_images.find(image);
            std::size_t n = it == sim.m_images.end() ? 0 : it->second.size();
            sim.Reply(c, std::to_string(n) + sim.m_lineEnd);
        };
    };
    SetHandler("SMS", size("SYM"));
    SetHandler("SCZ", size("SYC"));
    // Each image command starts an XMODEM send of that image; a scenario without the image gets
    // "Huh?".
    for (const char* image : {"SYM", "SYC", "SYCC"}) {
        SetHandler(image, [image](CTesterSim& sim, const SimCommand& c) {
            auto it = sim.m_images.find(image);
            if (it == sim.m_images.end()) sim.Reply(c, "Huh?" + sim.m_lineEnd);
            else sim.SendXmodem(c, it->second);
        });
    }
}

// Names are stored upper-cased and Answer looks them up by the upper-cased first word, so case
// does not matter. A later handler for the same name replaces the earlier one.
void CTesterSim::SetHandler(const std::string& command, Handler handler) { m_handlers[Upper(command)] = std::move(handler); }

// Does nothing when Ok() is false or the thread is already running.
void CTesterSim::Start()
{
    if (!Ok() || m_thread.joinable()) return;
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
}

// The thread sees m_stop within its 20 ms poll or at a handler's own checks and is then joined; a
// second call finds nothing to join.
void CTesterSim::Stop()
{
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

void CTesterSim::AddFault(SimFault fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.push_back(std::move(fault));
}

// Returns a copy taken under the lock, so the caller can read it while the thread keeps appending.
std::vector<SimCommand> CTesterSim::Commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

// Polls every 5 ms. It returns true once the newest logged command's text equals `text` exactly
// and false after `hang`; an older matching command does not count.
bool CTesterSim::WaitForLastCommand(const std::string& text, std::chrono::milliseconds hang) const
{
    const auto until = std::chrono::steady_clock::now() + hang;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_commands.empty() && m_commands.back().text == text) return true;
        }
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Each run of bytes in one direction becomes one line, marked "< " for the tester's bytes and "> "
// for the program's. Bytes outside printable ASCII appear as <xx> in hex, so a carriage return
// shows as <0d>.
std::string CTesterSim::Transcript() const
{
    std::lock_guard lock(m_mutex);
    std::string out;
    for (const auto& [fromTester, bytes] : m_transcript) {
        out += fromTester ? "< " : "> ";
        for (unsigned char c : bytes) {
            if (c >= 0x20 && c < 0x7F) {
                out += static_cast<char>(c);
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "<%02x>", c);
                out += hex;
            }
        }
        out += '\n';
    }
    return out;
}

// Consecutive writes in the same direction merge into one entry, so a reply sent in many pieces
// still makes one transcript line.
void CTesterSim::Record(bool fromTester, const std::string& bytes)
{
    std::lock_guard lock(m_mutex);
    if (!m_transcript.empty() && m_transcript.back().first == fromTester) m_transcript.back().second += bytes;
    else m_transcript.emplace_back(fromTester, bytes);
}

// Uses up one count of the first queued fault of this kind that matches. A fault without a command
// matches any command. Otherwise its normalised command must equal the whole key, or, ignoring
// case, the key's first field, so a fault for "SYM" matches "SYM,1". Faults tied to a block match
// only when `out.block` holds the same number, so callers set it first; on a match `out` receives
// a copy with the count left.
bool CTesterSim::TakeFault(SimFault::Kind kind, const std::string& key, SimFault& out)
{
    std::lock_guard lock(m_mutex);
    for (SimFault& f : m_faults) {
        if (f.kind != kind || f.times <= 0) continue;
        if (!f.command.empty() && SimCommandKey(f.command) != key && Upper(f.command) != Upper(key.substr(0, key.find(','))))
            continue;
        if (kind == SimFault::Kind::BadBlock || kind == SimFault::Kind::CutTransfer || kind == SimFault::Kind::HangUp ||
            kind == SimFault::Kind::Mute) {
            if (f.block != out.block) continue;
        }
        --f.times;
        out = f;
        return true;
    }
    return false;
}

// Bytes the reader thread took in but has not yet scanned come first; they are already in the
// transcript and are taken out of the thread's scan. Otherwise it waits up to timeoutMs for one
// byte and records it, returning -1 on timeout or a failed read.
int CTesterSim::ReadByte(int timeoutMs)
{
    if (!m_inbox.empty()) {  // already in the transcript
        unsigned char c = static_cast<unsigned char>(m_inbox[m_inboxPos++]);
        if (m_inboxPos == m_inbox.size()) m_inbox.clear();
        return c;
    }
    pollfd p{m_pty.Master(), POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return -1;
    unsigned char c = 0;
    if (::read(m_pty.Master(), &c, 1) != 1) return -1;
    Record(false, std::string(1, static_cast<char>(c)));
    return c;
}

// Writes until every byte is out or Stop is asked; a refused write waits up to 50 ms for room.
// Only the bytes actually written reach the transcript and m_bytesSent.
void CTesterSim::SendRaw(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size() && !m_stop) {
        ssize_t n = ::write(m_pty.Master(), bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            // The program has not read what waits yet; keep trying until stopped.
            pollfd p{m_pty.Master(), POLLOUT, 0};
            (void)::poll(&p, 1, 50);
            continue;
        }
        done += static_cast<std::size_t>(n);
        m_bytesSent += static_cast<std::size_t>(n);
    }
    Record(true, bytes.substr(0, done));
}

// With a drip time, each byte goes out alone followed by a pause, so 10 ms over a 100-byte reply
// takes about a second.
void CTesterSim::Send(const std::string& bytes, int dripMs)
{
    if (dripMs <= 0) return SendRaw(bytes);
    for (char c : bytes) {
        if (m_stop) return;
        SendRaw(std::string(1, c));
        std::this_thread::sleep_for(std::chrono::milliseconds(dripMs));
    }
}

// Repeats `pattern` at `rate` bytes a second for `ms` milliseconds, or until Stop when ms is 0 or
// less. A rate of 0 or less comes from the scenario's baud, or from the line's current baud when
// the scenario sets none.
void CTesterSim::Stream(const std::string& pattern, long rate, int ms)
{
    if (pattern.empty()) return;
    if (rate <= 0) {
        const long baud = m_line.baud > 0 ? m_line.baud : m_pty.SlaveFormat().baud;
        rate = std::max(1L, baud / 10);  // 8N1: ten bits a byte
    }
    constexpr int kTickMs = 10;
    const auto start = std::chrono::steady_clock::now();
    std::size_t sent = 0;
    while (!m_stop) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (ms > 0 && elapsed.count() >= ms) return;
        // What the rate allows by the end of this tick, less what went already.
        const std::size_t due = static_cast<std::size_t>((elapsed.count() + kTickMs) * rate / 1000);
        std::string chunk;
        // At 960 bytes a second and 50 ms in, due is (50+10)*960/1000 = 57, so bytes up to the
        // 57th go out; `sent` carries across ticks and indexes the pattern cyclically.
        for (; sent < due; ++sent) chunk += pattern[sent % pattern.size()];
        if (!chunk.empty()) SendRaw(chunk);
        std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
    }
}

// Faults act in this order. Silence drops the reply, hang-up drops the line, and a flood sends a
// stream instead. Otherwise an error text replaces the reply, a cut shortens it, a pause splits it
// at `at`, a drip slows it, and endless repeats its last line. The Streaming guard clears
// m_streaming however the method leaves.
void CTesterSim::Reply(const SimCommand& command, std::string text)
{
    SimFault fault;
    if (TakeFault(SimFault::Kind::Silence, command.key, fault)) return;
    if (TakeFault(SimFault::Kind::HangUp, command.key, fault)) return m_pty.HangUp();
    // A reply that keeps sending is streaming from its first byte to its last.
    struct Streaming {
        std::atomic<bool>& flag;
        ~Streaming() { flag = false; }
    } streaming{m_streaming};
    if (TakeFault(SimFault::Kind::Flood, command.key, fault)) {
        m_streaming = true;
        return Stream("#~%&*+=?@^_|<>", fault.rate, fault.ms);
    }
    if (TakeFault(SimFault::Kind::ErrorReply, command.key, fault)) text = fault.text;
    // A cut point past the end leaves the text whole.
    if (TakeFault(SimFault::Kind::CutReply, command.key, fault)) text = text.substr(0, fault.at);
    // A pause point at or beyond the end leaves the text as it is, but the fault is still used up.
    if (TakeFault(SimFault::Kind::Pause, command.key, fault) && fault.at < text.size()) {
        SendRaw(text.substr(0, fault.at));
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.ms));
        text = text.substr(fault.at);
    }
    SimFault drip;
    const int dripMs = TakeFault(SimFault::Kind::Drip, command.key, drip) ? drip.ms : 0;
    const bool endless = TakeFault(SimFault::Kind::Endless, command.key, fault);
    m_streaming = endless;
    Send(text, dripMs);
    if (endless) {
        // The reply's last line, again and again: a tester whose reply never ends.
        const std::size_t end = text.find_last_not_of("\r\n");
        // For "A\rB\r", end is 2 (the B) and begin is 1, so "B\r" repeats; a text with a single
        // line, such as "OK\r", repeats whole.
        const std::size_t begin = end == std::string::npos ? std::string::npos : text.find_last_of("\r\n", end);
        Stream(begin == std::string::npos ? text : text.substr(begin + 1), fault.rate, 0);
    }
}

// Sends `data` as the sender in XMODEM-1K with CRC. Blocks are 1024 bytes; with tail128 set,
// 128-byte blocks are used once less than 1024 bytes remain, and each block is padded with 0x1A. A
// 2300-byte image goes as 1024, 1024, 128, 128 with tail128 and as three 1024-byte blocks without
// it. A block is sent at most eleven times, and its number byte wraps after 255.
void CTesterSim::SendXmodem(const SimCommand& command, const std::string& data)
{
    SimFault fault;
    if (TakeFault(SimFault::Kind::Silence, command.key, fault)) return;
    SimFault drip;
    const int dripMs = TakeFault(SimFault::Kind::Drip, command.key, drip) ? drip.ms : 0;
    // Wait for the receiver's 'C'; anything else before it is ignored.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_xmodemTimeoutMs);
    for (;;) {
        // With no 'C' before m_xmodemTimeoutMs, it returns without sending anything.
        if (m_stop || std::chrono::steady_clock::now() > deadline) return;
        int c = ReadByte(100);
        if (c == 'C') break;
    }
    SimFault noise;
    // Noise goes out after the 'C' and before the first block.
    if (TakeFault(SimFault::Kind::Noise, command.key, noise)) SendRaw(noise.text);
    std::size_t offset = 0;
    int number = 1;
    while (offset < data.size()) {
        std::size_t left = data.size() - offset;
        std::size_t size = (m_tail128 && left < 1024) ? 128 : 1024;
        std::string payload = data.substr(offset, size);
        payload.resize(size, '\x1A');
        unsigned short crc = Crc16(payload);
        for (int attempt = 0;; ++attempt) {
            if (attempt > 10 || m_stop) return;
            std::string block;
            block += static_cast<char>(size == 1024 ? kStx : kSoh);
            block += static_cast<char>(number & 0xFF);
            block += static_cast<char>(~number & 0xFF);
            block += payload;
            block += static_cast<char>(crc >> 8);
            block += static_cast<char>(crc & 0xFF);
            SimFault bad;
            bad.block = number;
            // Flips bits in the CRC's low byte so the receiver's check fails. Each resend asks
            // again, so a fault with two uses spoils two sends of that block.
            if (TakeFault(SimFault::Kind::BadBlock, command.key, bad)) block[block.size() - 1] ^= 0x5A;
            Send(block, dripMs);
            SimFault cut;
            cut.block = number;
            // Cut, hang-up and mute end the transfer right after the block is sent, without
            // waiting for its answer; mute also leaves later commands unanswered.
            if (TakeFault(SimFault::Kind::CutTransfer, command.key, cut)) return;
            if (TakeFault(SimFault::Kind::HangUp, command.key, cut)) return m_pty.HangUp();
            if (TakeFault(SimFault::Kind::Mute, command.key, cut)) {
                m_muted = true;
                return;
            }
            int answer = AwaitAnswer();
            if (answer == kAck) break;
            // CAN, or no answer within the timeout, ends the transfer; a NAK is counted and the
            // block goes again.
            if (answer == kCan || answer < 0) return;
            ++m_naks;
        }
        offset += size;
        ++number;
    }
    // The end mark is sent up to ten times, until it is acknowledged.
    for (int attempt = 0; attempt < 10; ++attempt) {
        SendRaw(std::string(1, static_cast<char>(kEot)));
        if (AwaitAnswer() == kAck) break;
    }
}

// Returns the first ACK, NAK or CAN, or -1 once m_xmodemTimeoutMs passes or Stop is asked.
int CTesterSim::AwaitAnswer()
{
    // Repeated start requests ('C') and noise are passed over, as a sender does.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_xmodemTimeoutMs);
    while (!m_stop && std::chrono::steady_clock::now() < deadline) {
        int c = ReadByte(50);
        if (c == kAck || c == kNak || c == kCan) return c;
    }
    return -1;
}

void CTesterSim::Run()
{
    // A tester on a real line is never descheduled; a simulator thread starved on a loaded
    // machine falls quiet for longer than a reply's settle time and ends replies that should
    // go on. Where the process may (as root), it runs at a real-time priority; it sleeps
    // between its writes, so it never holds a core.
    sched_param priority{};
    priority.sched_priority = 1;
    (void)pthread_setschedparam(pthread_self(), SCHED_RR, &priority);
    // Reads up to 4096 bytes into the inbox, records them together, then scans them one by one. A
    // command ends only at '\n', so a lone '\r' does not end a line.
    char buffer[4096];
    while (!m_stop) {
        if (m_inbox.empty()) {
            pollfd p{m_pty.Master(), POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
            ssize_t n = ::read(m_pty.Master(), buffer, sizeof buffer);
            if (n <= 0) continue;
            m_inbox.assign(buffer, static_cast<std::size_t>(n));
            Record(false, m_inbox);
            m_inboxPos = 0;
        }
        // One byte at a time: a handler may take the bytes that follow its command (an
        // XMODEM start request read together with the command) through ReadByte.
        char c = m_inbox[m_inboxPos++];
        if (m_inboxPos == m_inbox.size()) m_inbox.clear();
        if (c == '\n') {
            std::string line = m_pending;
            m_pending.clear();
            // Drops a single '\r' before the '\n', so "IDN?\r\n" dispatches as "IDN?".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            Dispatch(line);
        } else {
            m_pending += c;
        }
    }
}

// Logs every line, blank, unanswered or muted ones included, before any check, so tests can see
// what the program sent at a wrong line format.
void CTesterSim::Dispatch(const std::string& line)
{
    SimCommand command;
    command.text = line;
    command.key = SimCommandKey(line, &command.fields);
    // A real tester at another line format hears only noise and stays silent.
    SimLineFormat now = m_pty.SlaveFormat();
    // With no baud in the scenario every format is answered; otherwise baud, handshake, data bits,
    // parity and stop bits must all equal the scenario's.
    command.answered = m_line.baud == 0 || (now.baud == m_line.baud && now.handshake == m_line.handshake &&
                       now.dataBits == m_line.dataBits && now.parity == m_line.parity &&
                       now.stopBits == m_line.stopBits);
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(command);
    }
    // A blank line has an empty key and gets no answer; once muted, the simulator answers nothing
    // more.
    if (!command.answered || command.key.empty() || m_muted) return;
    SimFault mute;
    const bool muting = TakeFault(SimFault::Kind::Mute, command.key, mute);
    // A mute fault with `at` 0 silences this command too; any other value lets this answer go out
    // and mutes those after it.
    if (muting && mute.at == 0) {
        m_muted = true;
        return;
    }
    Answer(command);
    if (muting) m_muted = true;  // once it has answered
}

void CTesterSim::Answer(const SimCommand& command)
{
    // The first word: a command may carry an argument before its first comma
    // ('TRANSFER? "A1", ...').
    std::string first = Upper(command.fields.empty() ? std::string() : command.fields[0]);
    // Keeps the first word up to a blank, so a command starting 'TRANSFER? "A1"' looks up
    // TRANSFER?.
    first = first.substr(0, first.find(' '));
    // Reply files win over handlers for every key but the identity query, whose handler keeps the
    // modem rule. A reply file must match the whole normalised command, arguments included.
    if (first != "IDN?") {
        if (auto it = m_replies.find(command.key); it != m_replies.end()) {
            Reply(command, it->second);
            return;
        }
    }
    if (auto it = m_handlers.find(first); it != m_handlers.end()) {
        it->second(*this, command);
        return;
    }
    // A command with neither a reply file nor a handler gets "Huh?" and the line end.
    Reply(command, "Huh?" + m_lineEnd);
}
