#include "ScriptedSerialLine.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {
Status HangUp() { return Status::Disconnected("the played tester hung up"); }
}  // namespace

ScriptedSerialLine::ScriptedSerialLine(std::vector<std::string> answers, bool firstAtOnce)
    : m_answers(std::move(answers))
{
    if (firstAtOnce && !m_answers.empty()) m_queue = m_answers[m_next++];
}

Status ScriptedSerialLine::SetFormat(const LineFormat& format)
{
    m_format = format;
    return Status::Ok();
}

Status ScriptedSerialLine::SetHandshake(int inMode, int outMode)
{
    m_handshake = {inMode, outMode};
    return Status::Ok();
}

// A write always goes out: the tester hangs up only after hearing the last of us, so that an
// answer that ends the script (an EOT) still gets our reply.
Result<std::size_t> ScriptedSerialLine::Write(std::span<const char> bytes, int)
{
    m_written.append(bytes.data(), bytes.size());
    if (m_next < m_answers.size()) m_queue += m_answers[m_next++];
    return bytes.size();
}

Result<std::size_t> ScriptedSerialLine::BytesWaiting() const
{
    if (HungUp()) return HangUp();
    return m_queue.size();
}

Result<std::size_t> ScriptedSerialLine::Read(char* buffer, std::size_t max)
{
    if (HungUp()) return HangUp();
    const std::size_t n = std::min(max, m_queue.size());
    std::copy_n(m_queue.data(), n, buffer);
    m_queue.erase(0, n);
    return n;
}

Result<bool> ScriptedSerialLine::WaitReadable(int timeoutMs)
{
    if (HungUp()) return HangUp();
    if (!m_queue.empty()) return true;
    // Silent until our next write: the caller's wait runs out as it would on a real line.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeoutMs, 0)));
    return false;
}

Status ScriptedSerialLine::FlushInput()
{
    m_queue.clear();
    return Status::Ok();
}
