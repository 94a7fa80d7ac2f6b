/*
 * Keeps the error stack, formats its entries, and reports failures to the user and to an appended
 * log file. Each Add form formats a detail, cuts it to kMaxText bytes and pushes "id text -
 * detail" at the head. Report and ReportInWords show the message, log the whole stack and then
 * empty it. Tell, LogFinding and Aside swap the stack for an empty one, work on that, and restore
 * the saved stack. WriteLog builds a timestamped block and remembers a failed write, so the user
 * is told only once.
 */
#include "database/ErrorList.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "database/ErrorCodes.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"
#include "seams/IUserInterface.h"

namespace {

// Cuts UTF-8 text to at most `max` bytes without splitting a character.
void CutUtf8(std::string& text, std::size_t max)
{
    if (text.size() <= max) return;
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
}

std::string FormatDetail(const char* format, va_list args)
{
    char buf[CErrorList::kMaxText * 4 + 1];  // room to cut at a character boundary afterwards
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    // A negative result from vsnprintf gives an empty detail; a result longer than the buffer
    // keeps only the bytes written before the final zero.
    std::string detail(buf, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
    CutUtf8(detail, CErrorList::kMaxText);
    return detail;
}

std::tm LocalNow()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
}

// Opens the log for appending: created 0600, never through a link, and only a regular file.
// Returns the descriptor, or -1 with errno set.
int OpenLog(const std::string& path)
{
    // There is no O_APPEND, because WriteLog seeks to the end itself after any truncation.
    // O_NONBLOCK keeps the open from waiting when a FIFO stands in the log's place.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

}  // namespace

std::string FailureText(const IErrorListHost& host, std::string_view words, int sysError)
{
    const StringId cause = SystemErrorId(sysError);
    // With sysError 0 the words stand alone; otherwise the cause text comes first.
    return cause == 0 ? std::string(words) : host.String(cause) + " - " + std::string(words);
}

StringId CErrorList::AddFormatted(StringId id, const char* format, va_list args)
{
    // Checking the id first leaves the argument list unread when nothing will be pushed.
    if (id == 0) return 0;
    return AddDetail(id, FormatDetail(format, args));
}

StringId CErrorList::AddDetail(StringId id, std::string_view detail)
{
    if (id == 0) return 0;
    std::string d(detail);
    // Only the detail is cut, so a whole entry can exceed kMaxText by the id's text and the
    // separator.
    CutUtf8(d, kMaxText);
    Push(id, m_host.String(id) + " - " + d);
    return id;
}

StringId CErrorList::Add(StringId id, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    StringId r = AddFormatted(id, format, args);
    va_end(args);
    return r;
}

StringId CErrorList::AddCodeBaseError(int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    StringId r = AddFormatted(CodeBaseErrorId(code), format, args);
    va_end(args);
    return r;
}

StringId CErrorList::AddTreeError(int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    StringId r = AddFormatted(TreeErrorId(code), format, args);
    va_end(args);
    return r;
}

StringId CErrorList::AddCommError(int code, int lineStatus, const char* format, ...)
{
    StringId id = CommErrorId(code);
    // A zero code pushes nothing and ignores the line status; a zero line status still adds the
    // kCommUnknown text.
    if (id == 0) return 0;
    va_list args;
    va_start(args, format);
    std::string detail = FormatDetail(format, args);
    va_end(args);
    Push(id, m_host.String(id) + " - " + m_host.String(LineStatusErrorId(lineStatus)) + " - " + detail);
    return id;
}

void CErrorList::Push(StringId id, std::string text)
{
    // Front insertion keeps the head newest and the tail oldest, which ShowErrorDialog and Aside
    // rely on.
    m_entries.emplace_front(id, std::move(text));
}

void CErrorList::DeleteAll() { m_entries.clear(); }

void CErrorList::Report(unsigned flags, std::string_view message)
{
    std::string text(message);
    CutUtf8(text, kMaxText);
    BeepForFlags(m_host.UserInterface(), flags);
    ShowErrorDialog(text);
    WriteLog(text);
    // The stack is emptied last, because the dialog and the log both read the entries.
    DeleteAll();
}

void CErrorList::ReportInWords(unsigned flags, std::string_view message, std::string_view caption)
{
    std::string text(message);
    CutUtf8(text, kMaxText);
    BeepForFlags(m_host.UserInterface(), flags);
    // Only the icon bits of flags reach the box, which always has a single OK button.
    ShowMessage(m_host.UserInterface(), text, mb::kOk | (flags & mb::kIconMask), std::string(caption));
    // One line of the log a block: its paragraphs joined.
    std::string line;
    for (char c : text) {
        // Each run of newlines becomes one blank: "A\n\nB" logs as "A B", and a leading newline
        // adds nothing.
        if (c != '\n') line += c;
        else if (!line.empty() && line.back() != ' ') line += ' ';
    }
    WriteLog(line);
    DeleteAll();
}

void CErrorList::Tell(unsigned flags, std::string_view message, StringId id, std::string detail)
{
    // The swap gives the finding a stack of its own; Report empties it, and the saved entries come
    // back untouched.
    std::deque<CError> kept = std::exchange(m_entries, {});
    AddDetail(id, detail);
    Report(flags, message);
    m_entries = std::move(kept);
}

void CErrorList::LogFinding(std::string_view message, StringId id, std::string detail)
{
    std::deque<CError> kept = std::exchange(m_entries, {});
    AddDetail(id, detail);
    WriteLog(message);
    m_entries = std::move(kept);
}

bool CErrorList::Aside(std::string_view message, const std::function<bool()>& work, std::string& cause)
{
    std::deque<CError> kept = std::exchange(m_entries, {});
    const bool done = work();
    if (!done) {
        // The tail is the first entry that work pushed; when work pushed nothing, cause is
        // emptied. On success, whatever work pushed is dropped with the swap.
        cause = m_entries.empty() ? std::string() : m_entries.back().GetText();
        WriteLog(message);
    }
    m_entries = std::move(kept);
    return done;
}

void CErrorList::ShowErrorDialog(std::string_view message)
{
    std::string line(message);
    if (!m_entries.empty()) {
        const CError& oldest = m_entries.back();  // the entry nearest the failing engine or device
        line += "\n" + FormatInt(oldest.GetId()) + "\t" + oldest.GetText();
    }
    if (IUserInterface* ui = m_host.UserInterface()) ui->ShowList(m_host.String(ids::kErrorDialogCaption), {line});
}

void CErrorList::WriteLog(std::string_view message)
{
    if (!m_bLogging) return;
    const std::string path = m_host.LogFolder() + kLogFileName;

    std::tm tm = m_clock ? m_clock() : LocalNow();
    // "%y%m%d %H%M%S  ": two-digit year, month, day, a blank, the time, two blanks.
    auto two = [](int v) { return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}; };
    // two keeps the last two digits with a leading zero: hour 9, minute 5 and second 30 give
    // "090530".
    std::string block = two(tm.tm_year % 100) + two(tm.tm_mon + 1) + two(tm.tm_mday) + " " + two(tm.tm_hour) +
                        two(tm.tm_min) + two(tm.tm_sec) + "  ";
    block += message;
    for (const CError& e : m_entries) block += "\n\t" + FormatInt(e.GetId()) + "\t" + e.GetText();
    block += "\n";

    int fd = OpenLog(path);
    bool ok = fd >= 0;
    // errno is saved before close can change it; a later failing call replaces it.
    int err = errno;
    if (ok) {
        off_t size = ::lseek(fd, 0, SEEK_END);
        // Past kMaxLogBytes the file is emptied first, so the log restarts rather than growing; a
        // short write counts as a failure.
        if (size > kMaxLogBytes && ::ftruncate(fd, 0) != 0) ok = false;
        if (ok && ::lseek(fd, 0, SEEK_END) < 0) ok = false;
        if (ok && ::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) ok = false;
        if (!ok) err = errno;
        ::close(fd);
    }
    // Told once while the log stays unwritable (a link in its place stays until the user moves
    // it): each later block is tried again in silence, and a block written lets the next
    // failure be told.
    const bool told = m_bLogFailureTold;
    m_bLogFailureTold = !ok;
    if (ok || told) return;

    IUserInterface* ui = m_host.UserInterface();
    if (!ui) return;
    std::string text = FormatInserts(m_host.String(ids::kLogCannotOpen), {FormatInt(err), path});
    // The cause in words first (a link in the log's place, a full disk), then the system's number.
    if (const StringId cause = SystemErrorId(err); cause != 0) text = m_host.String(cause) + "\n\n" + text;
    // Answering Yes turns logging off until SetLogging turns it back on; any other answer leaves
    // it on, and later failures stay silent.
    if (ui->MessageBox(text, "", mb::kYesNo | mb::kIconStop) == mb::kIdYes) m_bLogging = false;
}
