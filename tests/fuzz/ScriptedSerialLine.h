// A serial line with a tester behind it that plays a script: each write of ours releases the
// tester's next answer into the receive queue, and once the script is spent and the queue
// empty the line hangs up for reads, so that no wait outlives the input. A queue emptied while answers
// remain is silence, which lasts as long as the caller waits.
#pragma once
#include <string>
#include <vector>

#include "platform/SerialLine.h"

class ScriptedSerialLine : public ISerialLine {
public:
    // With `firstAtOnce` the first answer waits in the queue before anything was written.
    ScriptedSerialLine(std::vector<std::string> answers, bool firstAtOnce);

    Status SetFormat(const LineFormat& format) override;
    Result<LineFormat> GetFormat() const override { return m_format; }
    Status SetHandshake(int inMode, int outMode) override;
    Result<std::pair<int, int>> GetHandshake() const override { return m_handshake; }
    Result<std::size_t> Write(std::span<const char> bytes, int timeoutMs) override;
    Result<std::size_t> BytesWaiting() const override;
    Result<std::size_t> Read(char* buffer, std::size_t max) override;
    Result<bool> WaitReadable(int timeoutMs) override;
    Status FlushInput() override;
    Status FlushOutput() override { return Status::Ok(); }
    unsigned TakeLineErrors() override { return 0; }

    // What we wrote, in order.
    const std::string& Written() const { return m_written; }

private:
    bool HungUp() const { return m_next >= m_answers.size() && m_queue.empty(); }

    std::vector<std::string> m_answers;
    std::size_t m_next = 0;
    std::string m_queue;
    std::string m_written;
    LineFormat m_format{115200, 'N', 8, 1};
    std::pair<int, int> m_handshake{0, 0};
};
