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
    NotAZip,         // the archive's file is not a ZIP archive at all
    CutShort,        // the archive begins as one but ends before its directory: a copy cut off
    Damaged,         // an entry's data does not match its checksum, or the archive contradicts itself
    NoSpace,         // the disk is too full for what would be written
    Refused,         // an entry is unsafe to extract, or is not the file its name says
    Foreign,         // the archive holds none of the files a restore is for
    Cancelled,       // the user stopped it
    Other,           // anything else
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
    static ZipStatus NotAZip(std::string message) { return {ZipFailure::NotAZip, std::move(message)}; }
    static ZipStatus CutShort(std::string message) { return {ZipFailure::CutShort, std::move(message)}; }
    static ZipStatus Damaged(std::string message) { return {ZipFailure::Damaged, std::move(message)}; }
    static ZipStatus NoSpace(std::string message) { return {ZipFailure::NoSpace, std::move(message)}; }
    static ZipStatus Refused(std::string message) { return {ZipFailure::Refused, std::move(message)}; }
    static ZipStatus Foreign(std::string message) { return {ZipFailure::Foreign, std::move(message)}; }
    static ZipStatus Cancelled(std::string message) { return {ZipFailure::Cancelled, std::move(message)}; }
    static ZipStatus Other(std::string message) { return {ZipFailure::Other, std::move(message)}; }

    bool ok() const { return m_failure == ZipFailure::None; }
    ZipFailure failure() const { return m_failure; }
    const std::string& message() const { return m_message; }

private:
    ZipStatus(ZipFailure failure, std::string message) : m_failure(failure), m_message(std::move(message)) {}

    ZipFailure m_failure = ZipFailure::None;
    std::string m_message;
};
