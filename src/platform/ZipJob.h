// A zip or unzip job as one plain description, and the two calls that carry it out whole,
// each reporting success or what failed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ZipArchive.h"
#include "platform/ZipStatus.h"

// What an unzip knows of the files it extracts, beyond their names.
class IUnzipCheck {
public:
    virtual ~IUnzipCheck() = default;
    // Entries are written in rising order of this rank (a file that bounds another first).
    virtual int Rank(const std::string& name) const = 0;
    // Judges an entry from its first bytes; `staged` (ending in "/") holds the entries of
    // lower rank, already written.
    virtual ZipStatus Head(const std::string& name, std::string_view head, const std::string& staged,
                           ZipEntryBounds& bounds) const = 0;
    // Judges the whole staged set before it replaces anything, and may bring a file in it up
    // to date (an index's record of its table). Refused names the entry and why.
    virtual ZipStatus Prepare(const std::string& staged, const std::vector<ZipEntry>& entries) const = 0;
};

// Told which entry or file is being written and the bytes of the job done so far, of `total`;
// false stops the job and leaves the old files (or the old archive).
using UnzipProgress = ZipWriteProgress;

struct ZipJob {
    std::string archive;                // path of the archive
    std::string folder;                 // zip: the folder whose files go in; ends in "/"
    std::vector<std::string> patterns;  // names taken: shell patterns, compared without regard to case
    std::string exclusion;              // names left out, likewise; empty: none
    std::string destination;            // unzip: the folder the entries go into; ends in "/"
    const IUnzipCheck* check = nullptr; // unzip: none takes every safe entry as it is
    bool keepForUndo = false;           // unzip: leave the old files for CStagedRestore::Keep or Undo
    UnzipProgress progress{};           // none shows nothing
};

// Limits an extraction keeps to, whatever the archive declares.
inline constexpr std::size_t kMaxUnzipEntries = 1000;
// Left free on the destination's disk once every declared byte is written.
inline constexpr std::uint64_t kUnzipReserveBytes = 16u << 20;

// Writes job.archive anew from the regular files directly in job.folder whose names match a
// pattern and not the exclusion (links and folders are never followed). With no such file
// nothing is written and the old archive stays.
ZipStatus ZipFiles(const ZipJob& job);

// Extracts the entries of job.archive whose names match a pattern into job.destination, all of
// them or none, each judged by job.check before it is written and all of them once written.
// First an extraction left cut short in the destination is finished or undone.
// The archive is refused (Refused), before anything is written, when an entry taken is not a
// plain file name (a folder part, "..", a control character, the working folder's name), is
// not a regular file (a folder, a link, a device), is encrypted, or shares its name with
// another in any letter case, or when it holds more than kMaxUnzipEntries entries; and
// (NoSpace) when the declared sizes do not fit on the destination's disk with kUnzipReserveBytes
// to spare. Each entry replaces the destination's file of the same name in any letter case.
// Unless job.keepForUndo, the replaced files go at once.
ZipStatus UnzipFiles(const ZipJob& job);
