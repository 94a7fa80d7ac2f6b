/*
 * Wraps the simulator's line so that reads, waits and flushes account for the bytes the simulator
 * has written, and passes every other call to the wrapped line. m_taken starts at the simulator's
 * count at construction and grows with each read. Settled compares the bytes taken and waiting
 * against the simulator's running count, which tells bytes still in the kernel apart from real
 * silence. BytesWaiting, WaitReadable and FlushInput all build on that comparison.
 */
#include "sim/HeldSimLine.h"

#include <thread>

#include "platform/SerialPort.h"
#include "sim/TesterSim.h"

namespace {
// A pseudo-terminal's receive queue holds this much; the rest waits in the kernel until read.
constexpr std::size_t kQueueBytes = 4095;
constexpr std::chrono::milliseconds kPoll{1};
}  // namespace

HeldSimLine::HeldSimLine(std::unique_ptr<ISerialLine> line, const CTesterSim& sim)
    : m_line(std::move(line)), m_sim(sim), m_taken(sim.BytesSent())
{
}

Result<std::size_t> HeldSimLine::Settled() const
{
    const auto hang = std::chrono::steady_clock::now() + kHang;
    for (;;) {
        Result<std::size_t> waiting = m_line->BytesWaiting();
        if (!waiting.ok()) return waiting;
        // Example: the simulator has sent 100 bytes, 40 were taken and 50 wait. 90 < 100, so 10
        // are still in transit and the loop sleeps 1 ms. A queue already at kQueueBytes counts as
        // settled, because the rest cannot arrive until something is read.
        const bool inTransit = m_taken + *waiting < m_sim.BytesSent() && *waiting < kQueueBytes;
        const bool streamAhead = *waiting == 0 && m_sim.Streaming();
        // After kHang the current count is returned as it stands.
        if ((!inTransit && !streamAhead) || std::chrono::steady_clock::now() > hang) return waiting;
        std::this_thread::sleep_for(kPoll);
    }
}

Result<std::size_t> HeldSimLine::BytesWaiting() const
{
    return Settled();
}

Result<std::size_t> HeldSimLine::Read(char* buffer, std::size_t max)
{
    Result<std::size_t> got = m_line->Read(buffer, max);
    if (got.ok()) m_taken += *got;
    return got;
}

Result<bool> HeldSimLine::WaitReadable(int timeoutMs)
{
    Result<bool> ready = m_line->WaitReadable(timeoutMs);
    // Only a wait that timed out with nothing is checked again, so the kernel's delay cannot look
    // like silence.
    if (!ready.ok() || *ready) return ready;
    Result<std::size_t> waiting = Settled();
    if (!waiting.ok()) return waiting.status();
    return *waiting > 0;
}

Status HeldSimLine::FlushInput()
{
    // Only bytes written before the call are discarded; bytes written later stay for the next
    // read.
    const std::size_t written = m_sim.BytesSent();
    const auto hang = std::chrono::steady_clock::now() + kHang;
    char discard[4096];
    while (m_taken < written && std::chrono::steady_clock::now() < hang) {
        Result<std::size_t> got = Read(discard, sizeof discard);
        if (!got.ok()) return got.status();
        if (*got == 0) std::this_thread::sleep_for(kPoll);
    }
    // Not the line's own flush: it would also drop bytes that arrived meanwhile uncounted.
    return Status::Ok();
}

std::function<Result<std::unique_ptr<ISerialLine>>(const std::string& path)> HeldSimOpener(const CTesterSim& sim)
{
    // The simulator is captured by reference, so it must outlive the opener and every line the
    // opener returns.
    return [&sim](const std::string& path) -> Result<std::unique_ptr<ISerialLine>> {
        Result<SerialPort> port = SerialPort::Open(path);
        if (!port.ok()) return port.status();
        std::unique_ptr<ISerialLine> line = std::make_unique<SerialPort>(std::move(port).value());
        if (path != sim.DevicePath()) return line;
        return std::unique_ptr<ISerialLine>(std::make_unique<HeldSimLine>(std::move(line), sim));
    };
}
