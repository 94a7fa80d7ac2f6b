#pragma once
// The simulator's line as the program reads it, held still on a loaded machine: the kernel
// passes a pseudo-terminal's bytes on in its own time, so a reply the simulator has written
// whole can look, for a moment, like a reply that paused or ended, and a stream that never
// ends like one that fell quiet. Through this line the program sees every byte the simulator
// has written before it is told that none wait, and a stream never falls quiet: only the
// simulator's own pauses and silences reach the program. The waits here are bounded only to
// end a hang.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/SerialLine.h"

class CTesterSim;

class HeldSimLine : public ISerialLine {
public:
    HeldSimLine(std::unique_ptr<ISerialLine> line, const CTesterSim& sim);

    Status SetFormat(const LineFormat& format) override { return m_line->SetFormat(format); }
    Result<LineFormat> GetFormat() const override { return m_line->GetFormat(); }
    Status SetHandshake(int in, int out) override { return m_line->SetHandshake(in, out); }
    Result<std::pair<int, int>> GetHandshake() const override { return m_line->GetHandshake(); }
    Result<std::size_t> Write(std::span<const char> bytes, int timeoutMs) override { return m_line->Write(bytes, timeoutMs); }
    Result<std::size_t> BytesWaiting() const override;
    Result<std::size_t> Read(char* buffer, std::size_t max) override;
    Result<bool> WaitReadable(int timeoutMs) override;
    // Discards every byte the simulator has written so far, as a flush of a real line would,
    // including those the kernel has not passed on yet.
    Status FlushInput() override;
    Status FlushOutput() override { return m_line->FlushOutput(); }
    unsigned TakeLineErrors() override { return m_line->TakeLineErrors(); }

private:
    // Bytes waiting once the kernel has passed on all it can of what the simulator wrote.
    Result<std::size_t> Settled() const;

    std::unique_ptr<ISerialLine> m_line;
    const CTesterSim& m_sim;
    std::size_t m_taken;  // bytes of the simulator's count read or discarded here
    static constexpr std::chrono::minutes kHang{2};
};

// A drivers' line opener: the simulator's device through HeldSimLine, any other path as the
// serial port it is.
std::function<Result<std::unique_ptr<ISerialLine>>(const std::string& path)> HeldSimOpener(const CTesterSim& sim);
