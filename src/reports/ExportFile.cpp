#include "reports/ExportFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Held bytes are written out once this many have gathered, between the caller's flushes.
constexpr std::size_t kFlushBytes = 64 * 1024;

std::size_t CountQuestionMarks(std::string_view text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '?'));
}

}  // namespace

CExportFile::CExportFile(const std::string& path, CodePage cp) : m_path(path), m_cp(cp)
{
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0) m_status = IoError(path, errno);
}

CExportFile::~CExportFile()
{
    if (m_fd >= 0) (void)Close();
}

std::string CExportFile::Encode(std::string_view utf8)
{
    Result<std::string> stored = FromUtf8Checked(utf8, m_cp);
    if (stored.ok()) return std::move(stored).value();
    // A '?' of the text stays one, and no trail byte of cp932 is a '?': the marks the
    // conversion added are the characters it replaced.
    std::string replaced = FromUtf8(utf8, m_cp);
    m_replaced += static_cast<int>(CountQuestionMarks(replaced) - CountQuestionMarks(utf8));
    return replaced;
}

void CExportFile::WriteEncoded(std::string_view bytes)
{
    if (!m_status.ok()) return;
    m_pending += bytes;
    if (m_pending.size() >= kFlushBytes) Flush();
}

void CExportFile::Flush()
{
    std::size_t done = 0;
    while (m_status.ok() && done < m_pending.size()) {
        const ssize_t n = ::write(m_fd, m_pending.data() + done, m_pending.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_status = IoError(m_path, n < 0 ? errno : EIO);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    m_pending.clear();
}

Status CExportFile::Close()
{
    if (m_fd < 0) return m_status;
    Flush();
    if (::close(m_fd) != 0 && m_status.ok()) m_status = IoError(m_path, errno);
    m_fd = -1;
    return m_status;
}
