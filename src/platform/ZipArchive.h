// One ZIP archive through libzip: written whole from files of a folder, or opened to list and
// extract its entries one by one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ZipStatus.h"

struct zip;  // libzip's archive (zip_t)

// What the archive's central directory says about one entry.
struct ZipEntry {
    enum class Kind { File, Directory, Link, Other };
    std::uint64_t index = 0;
    std::string name;        // as stored (UTF-8)
    std::uint64_t size = 0;  // declared uncompressed bytes
    Kind kind = Kind::File;  // from the entry's attributes and name
    bool encrypted = false;
};

class CZipArchive {
public:
    // Writes an archive at `archivePath` holding the files `names` of `folder` (ending in "/")
    // under those names. libzip writes a new file beside the path and renames it over the old
    // archive only once complete, so a failure leaves the old archive as it was. An empty list
    // is refused: libzip would delete the old archive and write none.
    static ZipStatus Write(const std::string& archivePath, const std::string& folder,
                           const std::vector<std::string>& names);

    CZipArchive() = default;
    ~CZipArchive();
    CZipArchive(CZipArchive&& other) noexcept;
    CZipArchive& operator=(CZipArchive&& other) noexcept;
    CZipArchive(const CZipArchive&) = delete;  // owns the libzip handle
    CZipArchive& operator=(const CZipArchive&) = delete;

    // Opens an existing archive read-only, its local headers checked against the directory.
    ZipStatus Open(const std::string& path);
    ZipStatus ListEntries(std::vector<ZipEntry>& entries) const;
    // Extracts a file entry into a new file at `path` (created there, never through an
    // existing name or link), writes no more than the declared size, and syncs it. A
    // failure removes the part written.
    ZipStatus Extract(const ZipEntry& entry, const std::string& path) const;
    void Close();

private:
    zip* m_zip = nullptr;
    std::string m_path;
};
