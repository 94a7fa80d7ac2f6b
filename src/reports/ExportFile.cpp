#include "reports/ExportFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/TextColumns.h"

namespace {

// Held bytes are written out once this many have gathered, between the caller's flushes.
constexpr std::size_t kFlushBytes = 64 * 1024;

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
    if (m_unicode) return std::string(utf8);
    Result<std::string> stored = FromUtf8Checked(utf8, m_cp);
    if (stored.ok()) return std::move(stored).value();
    // What follows is never kept: the export starts again in UTF-8.
    m_needsUnicode = true;
    return FromUtf8(utf8, m_cp);
}

int CExportFile::Columns(std::string_view encoded) const
{
    return m_unicode ? TextColumns(encoded) : static_cast<int>(encoded.size());
}

void CExportFile::WriteEncoded(std::string_view bytes)
{
    if (!Writing()) return;
    m_pending += bytes;
    if (m_pending.size() >= kFlushBytes) Flush();
}

void CExportFile::Flush()
{
    std::size_t done = 0;
    while (Writing() && done < m_pending.size()) {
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

void CExportFile::RestartInUnicode()
{
    m_pending.clear();
    m_needsUnicode = false;
    m_unicode = true;
    if (!ok()) return;
    if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0) {
        m_status = IoError(m_path, errno);
        return;
    }
    m_pending = kByteOrderMark;
}

Status CExportFile::Close()
{
    if (m_fd < 0) return m_status;
    // The bytes of a file left to be written again are never written out.
    if (Writing()) Flush();
    if (::close(m_fd) != 0 && m_status.ok()) m_status = IoError(m_path, errno);
    m_fd = -1;
    return m_status;
}
