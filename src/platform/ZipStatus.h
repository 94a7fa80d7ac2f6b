// The result of a zip or unzip job: success, or what could not be done (the broad kinds the
// backup's messages tell apart) with a detail naming the path and the reason.
#pragma once
#include <string>
#include <utility>

enum class ZipFailure {
    None = 0,
    Memory,          // an allocation failed
    MissingArchive,  // the archive to extract is not there
    Read,            // a file or the archive could not be read, or the archive is damaged
    Write,           // a file could not be written or put into place, or the disk is too full
    Create,          // the archive or a working folder could not be created
    Other,           // anything else, an archive refused as unsafe among them
};

// Made by name (ZipStatus::Read("...")), never from a bare kind; Ok carries no text.
class [[nodiscard]] ZipStatus {
public:
    ZipStatus() = default;
    static ZipStatus Ok() { return {}; }
    static ZipStatus Memory(std::string message) { return {ZipFailure::Memory, std::move(message)}; }
    static ZipStatus MissingArchive(std::string message) { return {ZipFailure::MissingArchive, std::move(message)}; }
    static ZipStatus Read(std::string message) { return {ZipFailure::Read, std::move(message)}; }
    static ZipStatus Write(std::string message) { return {ZipFailure::Write, std::move(message)}; }
    static ZipStatus Create(std::string message) { return {ZipFailure::Create, std::move(message)}; }
    static ZipStatus Other(std::string message) { return {ZipFailure::Other, std::move(message)}; }

    bool ok() const { return m_failure == ZipFailure::None; }
    ZipFailure failure() const { return m_failure; }
    const std::string& message() const { return m_message; }

private:
    ZipStatus(ZipFailure failure, std::string message) : m_failure(failure), m_message(std::move(message)) {}

    ZipFailure m_failure = ZipFailure::None;
    std::string m_message;
};
