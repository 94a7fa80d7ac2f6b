// Errors as values for the platform layer (engine, serial port, zip, INI, code pages): a Status
// for actions and a Result<T> for whatever yields a value. The layer above maps a Status once
// into the system's message ids and error list.
#pragma once
#include <cassert>
#include <optional>
#include <string>
#include <utility>

enum class Errc {
    Ok = 0,
    NotFound,     // file, row, key or device that is not there
    BadFormat,    // damaged or unexpected bytes: a header, a page, a reply
    Io,           // the operating system refused a read, write, seek or rename
    Exists,       // something is in the way (a duplicate unique key, a locked file)
    Busy,         // held by someone else (a port or lock already open)
    Timeout,      // a peer stayed silent
    Cancelled,    // the user or the caller stopped it
    Range,        // a value outside what the format or the call allows
    Unsupported,  // a valid input that this build does not handle
    Disconnected, // the other end of a line went away (a serial line hung up)
};

// A broad code and a message naming the context (file, record, offset). Ok carries no text.
// An error is made by name (Status::BadFormat("...")), never converted from a bare code.
class [[nodiscard]] Status {
public:
    Status() = default;
    static Status Ok() { return {}; }
    static Status NotFound(std::string message) { return {Errc::NotFound, std::move(message)}; }
    static Status BadFormat(std::string message) { return {Errc::BadFormat, std::move(message)}; }
    static Status Io(std::string message) { return {Errc::Io, std::move(message)}; }
    static Status Exists(std::string message) { return {Errc::Exists, std::move(message)}; }
    static Status Busy(std::string message) { return {Errc::Busy, std::move(message)}; }
    static Status Timeout(std::string message) { return {Errc::Timeout, std::move(message)}; }
    static Status Cancelled(std::string message) { return {Errc::Cancelled, std::move(message)}; }
    static Status Range(std::string message) { return {Errc::Range, std::move(message)}; }
    static Status Unsupported(std::string message) { return {Errc::Unsupported, std::move(message)}; }
    static Status Disconnected(std::string message) { return {Errc::Disconnected, std::move(message)}; }

    bool ok() const { return m_code == Errc::Ok; }
    Errc code() const { return m_code; }
    const std::string& message() const { return m_message; }
    // System error number behind an Io status, 0 when none; kept for messages that show it.
    int sysError() const { return m_sysError; }
    Status& WithSysError(int err) { m_sysError = err; return *this; }
    // The same error with "context: " in front of its message, as a caller names the file.
    Status Within(const std::string& context) const;

private:
    Status(Errc code, std::string message) : m_code(code), m_message(std::move(message)) {}

    Errc m_code = Errc::Ok;
    std::string m_message;
    int m_sysError = 0;
};

// Builds an Io status from errno-style numbers: "what: strerror(err)".
Status IoError(const std::string& what, int err);

// A T or the Status that explains its absence: never neither.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    // An error; a success status here is a bug, and is kept as an error rather than as a
    // result with no value and no error.
    Result(Status status) : m_status(std::move(status))
    {
        assert(!m_status.ok());
        if (m_status.ok()) m_status = Status::Unsupported("a result was made from a success status");
    }

    bool ok() const { return m_value.has_value(); }
    const Status& status() const { return m_status; }
    T& value() & { assert(ok()); return *m_value; }
    const T& value() const& { assert(ok()); return *m_value; }
    T&& value() && { assert(ok()); return std::move(*m_value); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

private:
    std::optional<T> m_value;
    Status m_status;
};
