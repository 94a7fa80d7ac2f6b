// The program-wide error stack. Every failure is pushed with a detail naming where it
// happened ("Tests 402"); each layer on the way up pushes its own entry with the same id, so
// the stack reads newest first from the outermost caller down to the engine. Report shows the
// failure, appends the whole stack to the error log "korv.err" and empties the stack.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Result.h"
#include "seams/StringIds.h"

class IUserInterface;

// What the error list reaches outside itself: the texts of its ids, the user it shows a
// failure to (null: nobody) and the folder of its log (ending in "/").
class IErrorListHost {
public:
    virtual ~IErrorListHost() = default;
    virtual std::string String(StringId id) const = 0;
    virtual IUserInterface* UserInterface() const = 0;
    virtual const std::string& LogFolder() const = 0;
};

// A failed platform status as the user reads it: the cause in words when the system refused
// something (SystemErrorId), then the status's own words, which name the file and give the
// system's: "The disk is full. - write /data/Images/x: No space left on device".
std::string FailureText(const IErrorListHost& host, std::string_view words, int sysError);
inline std::string FailureText(const IErrorListHost& host, const Status& status)
{
    return FailureText(host, status.message(), status.sysError());
}

// One stack entry; never changed after construction.
class CError {
public:
    CError(StringId id, std::string text) : m_id(id), m_text(std::move(text)) {}
    StringId GetId() const { return m_id; }
    const std::string& GetText() const { return m_text; }

private:
    StringId m_id;
    std::string m_text;
};

class CErrorList {
public:
    // Details and report messages are cut to this many bytes (at a character boundary).
    static constexpr std::size_t kMaxText = 1023;
    // The log is emptied before a block is added once it is longer than this many bytes.
    static constexpr long kMaxLogBytes = 99999;
    static constexpr const char* kLogFileName = "korv.err";

    // The host is not owned and outlives the list.
    explicit CErrorList(const IErrorListHost& host) : m_host(host) {}

    // Pushes "text of id - detail" and returns the id; id 0 pushes nothing and returns 0.
    // The format is a literal of the calling code ("%s %d" with a tag and __LINE__), never a text.
    StringId Add(StringId id, const char* format, ...) __attribute__((format(printf, 3, 4)));
    StringId AddCodeBaseError(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
    StringId AddTreeError(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Text: "text of id - text of line status - detail".
    StringId AddCommError(int code, int lineStatus, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // The same pushes with a detail built by the caller.
    StringId AddDetail(StringId id, std::string_view detail);

    void Push(StringId id, std::string text);
    void DeleteAll();

    // Beep, show the message with the oldest entry, log the message and the stack, empty it.
    // `flags` is the message-box icon of the failure (16 stop, 48 exclamation).
    void Report(unsigned flags, std::string_view message);
    // Reports a failure whose message says it whole in the user's words (what happened and
    // what to do): the message alone in a box with the `flags` icon and `caption` (empty: the
    // program's name), and in the log on one line above the stack, which is then emptied. The
    // entries' ids and sources are for the log, not for the user.
    void ReportInWords(unsigned flags, std::string_view message, std::string_view caption = {});
    // Reports a finding that is no failure of the operation under way (it goes on): shown and
    // logged as Report does, with the finding as its only entry; the stack is left as it was.
    void Tell(unsigned flags, std::string_view message, StringId id, std::string detail);
    // Logs a finding that the caller shows in a message of its own, with the finding as its
    // only entry; the stack is left as it was.
    void LogFinding(std::string_view message, StringId id, std::string detail);
    // Runs `work` on a stack of its own, for a failure the caller words and tells itself: when
    // `work` answers false, what it pushed is logged under `message` and `cause` is the text
    // of the entry nearest the failure. The stack is then as it was before. `work`'s answer.
    bool Aside(std::string_view message, const std::function<bool()>& work, std::string& cause);
    // Appends the message and every entry (newest first) to the log; the list is unchanged. A
    // log that cannot be written (a link in its place is never written through) is told once,
    // asking whether to stop logging; while it stays unwritable, later blocks are tried again
    // without a word.
    void WriteLog(std::string_view message);
    void ShowErrorDialog(std::string_view message);

    // Entries from the head (newest) to the tail (oldest).
    const std::deque<CError>& Entries() const { return m_entries; }
    std::size_t GetCount() const { return m_entries.size(); }
    bool IsEmpty() const { return m_entries.empty(); }

    // Off once the user asked to stop writing a log that cannot be opened; while off, WriteLog
    // leaves the file alone.
    bool IsLogging() const { return m_bLogging; }
    void SetLogging(bool on) { m_bLogging = on; }

    // Local time of a log block; tests inject a fixed clock.
    using Clock = std::function<std::tm()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }

private:
    StringId AddFormatted(StringId id, const char* format, va_list args);

    const IErrorListHost& m_host;
    std::deque<CError> m_entries;
    bool m_bLogging = true;
    bool m_bLogFailureTold = false;  // the log could not be written, and the user was told so
    Clock m_clock;
};
