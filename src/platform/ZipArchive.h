// One ZIP archive through libzip: written whole from files of a folder, or opened to list and
// extract its entries one by one.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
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
    std::time_t modified = 0;  // as the archive stores it (two-second steps); 0 when unknown
};

// The sizes an entry may have, as the first bytes of its data say.
struct ZipEntryBounds {
    std::uint64_t least = 0;
    std::uint64_t most = 0;
};
// Judges an entry from its first bytes (all of them when it is shorter than kZipHeadBytes):
// the sizes it may have, or Refused naming why it may not be written at all.
using ZipHeadCheck = std::function<ZipStatus(std::string_view head, ZipEntryBounds& bounds)>;
inline constexpr std::size_t kZipHeadBytes = 64 * 1024;
// Told the bytes of the entry written so far; false stops the extraction.
using ZipProgress = std::function<bool(std::uint64_t done)>;
// Told the file being written into an archive and the bytes of all of them done, of `total`;
// false stops the writing.
using ZipWriteProgress = std::function<bool(const std::string& file, std::uint64_t done, std::uint64_t total)>;

class CZipArchive {
public:
    // Writes an archive at `archivePath` holding the files `names` of `folder` (ending in "/")
    // under those names. libzip writes a new file beside the path and renames it over the old
    // archive only once complete, so a failure leaves the old archive as it was. An empty list
    // is refused: libzip would delete the old archive and write none. A `progress` that
    // answers false stops it (Cancelled), the old archive as it was.
    static ZipStatus Write(const std::string& archivePath, const std::string& folder,
                           const std::vector<std::string>& names, const ZipWriteProgress& progress = {});

    CZipArchive() = default;
    ~CZipArchive();
    CZipArchive(CZipArchive&& other) noexcept;
    CZipArchive& operator=(CZipArchive&& other) noexcept;
    CZipArchive(const CZipArchive&) = delete;  // owns the libzip handle
    CZipArchive& operator=(const CZipArchive&) = delete;

    // Opens an existing archive read-only, its local headers checked against the directory.
    // A file that begins as an archive but ends before its directory's end is CutShort; one
    // that never was an archive NotAZip.
    ZipStatus Open(const std::string& path);
    ZipStatus ListEntries(std::vector<ZipEntry>& entries) const;
    // Extracts a file entry into a new file at `path` (created there, never through an
    // existing name or link), writes no more than the declared size, and syncs it. With a
    // `check`, nothing is written unless the declared size lies within the bounds the entry's
    // first bytes give. A failure removes the part written; a `progress` that answers false
    // stops it (Cancelled).
    ZipStatus Extract(const ZipEntry& entry, const std::string& path, const ZipHeadCheck& check = {},
                      const ZipProgress& progress = {}) const;
    void Close();

private:
    zip* m_zip = nullptr;
    std::string m_path;
};
