// A zip or unzip job as one plain description, and the two calls that carry it out whole,
// each reporting success or what failed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ZipStatus.h"

struct ZipJob {
    std::string archive;                // path of the archive
    std::string folder;                 // zip: the folder whose files go in; ends in "/"
    std::vector<std::string> patterns;  // names taken: shell patterns, compared without regard to case
    std::string exclusion;              // names left out, likewise; empty: none
    std::string destination;            // unzip: the folder the entries go into; ends in "/"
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
// them or none. First an extraction left cut short in the destination is finished or undone.
// The archive is refused (Other), before anything is written, when an entry taken is not a
// plain file name (a folder part, "..", a control character, the working folder's name), is
// not a regular file (a folder, a link, a device), is encrypted, or shares its name with
// another in any letter case, or when it holds more than kMaxUnzipEntries entries; and (Write)
// when the declared sizes do not fit on the destination's disk with kUnzipReserveBytes to
// spare. Each entry replaces the destination's file of the same name in any letter case.
ZipStatus UnzipFiles(const ZipJob& job);
