/*
 * Carries out whole zip and unzip jobs. ZipFiles gathers the matching regular files directly in
 * job.folder, sorts them and hands them to CZipArchive::Write. UnzipFiles first settles any
 * earlier staged restore in the destination, then lists and filters the archive's entries and
 * refuses the archive if any entry is unsafe, duplicated, too many or too large for the disk. It
 * then extracts each entry into a CStagedRestore working folder in the check's rank order and
 * commits them together. Any failure after staging begins abandons the whole staged set.
 */
#include "platform/ZipJob.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <functional>
#include <optional>
#include <set>
#include <system_error>

#include "platform/DiskSpace.h"
#include "platform/FileNames.h"
#include "platform/StagedRestore.h"
#include "platform/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

bool Matches(const std::string& pattern, const std::string& name)
{
    // Case is ignored, and without FNM_PERIOD a wildcard also matches a leading dot.
    return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

bool Taken(const ZipJob& job, const std::string& name)
{
    // The exclusion wins over every pattern, and an empty pattern list takes nothing.
    if (!job.exclusion.empty() && Matches(job.exclusion, name)) return false;
    return std::any_of(job.patterns.begin(), job.patterns.end(),
                       [&](const std::string& pattern) { return Matches(pattern, name); });
}

bool HasControl(const std::string& name)
{
    return std::any_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Only bytes below 0x20 and DEL count, so UTF-8 bytes of 0x80 and above pass.
        return u < 0x20 || u == 0x7F;
    });
}

// Why an entry may not be extracted, or nullopt. The first rule that holds answers.
struct EntryRule {
    const char* reason;
    std::function<bool(const ZipEntry&)> breaks;
};
// Name rules come before kind rules, so "a/" is refused as holding a folder part rather than as a
// folder. Any ".." inside a name, as in "a..b", is refused too.
const EntryRule kEntryRules[] = {
    {"has no file name", [](const ZipEntry& e) { return e.name.empty() || e.name == "."; }},
    {"names a folder above", [](const ZipEntry& e) { return e.name.find("..") != std::string::npos; }},
    {"holds a folder part",
     [](const ZipEntry& e) { return e.name.find_first_of("/\\") != std::string::npos; }},
    {"holds a control character", [](const ZipEntry& e) { return HasControl(e.name); }},
    {"is the name of the restore's working folder",
     [](const ZipEntry& e) { return AsciiLower(e.name).starts_with(AsciiLower(CStagedRestore::kFolderName)); }},
    {"is a folder", [](const ZipEntry& e) { return e.kind == ZipEntry::Kind::Directory; }},
    {"is a link", [](const ZipEntry& e) { return e.kind == ZipEntry::Kind::Link; }},
    {"is not a regular file", [](const ZipEntry& e) { return e.kind == ZipEntry::Kind::Other; }},
    {"is encrypted", [](const ZipEntry& e) { return e.encrypted; }},
};

std::optional<std::string> UnsafeEntry(const ZipEntry& entry)
{
    for (const EntryRule& rule : kEntryRules)
        if (rule.breaks(entry)) return rule.reason;
    return std::nullopt;
}

}  // namespace

ZipStatus ZipFiles(const ZipJob& job)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(job.folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        // is_regular_file follows links, so a link to a file passes it and is dropped by
        // is_symlink. An entry whose kind cannot be read is skipped.
        if (!it->is_regular_file(kindError) || it->is_symlink(kindError)) continue;
        std::string name = it->path().filename().string();
        if (Taken(job, name)) names.push_back(std::move(name));
    }
    // A failed step aborts the whole job, even when some names were already gathered.
    if (ec) return ZipStatus::Read(job.folder + ": " + ec.message());
    // Sorting makes the archive's order independent of the order the folder lists its files.
    std::sort(names.begin(), names.end());
    if (names.empty()) return ZipStatus::Other(job.folder + ": no file to back up");
    return CZipArchive::Write(job.archive, job.folder, names, job.progress);
}

ZipStatus UnzipFiles(const ZipJob& job)
{
    // Settled first, so a new staging never starts over a half-finished one.
    if (auto st = CStagedRestore::Recover(job.destination); !st.ok()) return ZipStatus::Write(st.status().message());

    CZipArchive archive;
    if (ZipStatus st = archive.Open(job.archive); !st.ok()) return st;
    std::vector<ZipEntry> entries;
    if (ZipStatus st = archive.ListEntries(entries); !st.ok()) return st;
    // Entries not taken are dropped before the limit and the safety rules, so they count against
    // neither.
    std::erase_if(entries, [&](const ZipEntry& e) { return !Taken(job, e.name); });

    if (entries.size() > kMaxUnzipEntries)
        return ZipStatus::Refused(job.archive + ": " + std::to_string(entries.size()) + " entries, more than " +
                                  std::to_string(kMaxUnzipEntries));
    std::set<std::string> seen;
    std::uint64_t total = 0;
    for (const ZipEntry& entry : entries) {
        if (std::optional<std::string> why = UnsafeEntry(entry))
            return ZipStatus::Refused(job.archive + ": the entry \"" + entry.name + "\" " + *why);
        // ASCII-lowercased, so "Data.DBF" and "data.dbf" collide, matching how each replaces a
        // file in any letter case.
        if (!seen.insert(AsciiLower(entry.name)).second)
            return ZipStatus::Refused(job.archive + ": the entry \"" + entry.name + "\" is there twice");
        // Saturates instead of wrapping, so huge declared sizes still fail the space test.
        total = entry.size > UINT64_MAX - total ? UINT64_MAX : total + entry.size;
    }
    std::optional<std::uint64_t> free = FreeBytes(job.destination);
    if (!free) return ZipStatus::Read(job.destination + ": the free space cannot be read");
    // total is compared first so the subtraction cannot underflow. With 100 MiB free and 90 MiB
    // declared, only 10 MiB would remain, under the 16 MiB reserve, so the job is refused.
    if (total > *free || *free - total < kUnzipReserveBytes)
        return ZipStatus::NoSpace(job.archive + ": its entries declare " + std::to_string(total) + " bytes, and " +
                                  std::to_string(*free) + " are free");
    if (job.check)
        std::stable_sort(entries.begin(), entries.end(), [&](const ZipEntry& a, const ZipEntry& b) {
            return job.check->Rank(a.name) < job.check->Rank(b.name);
        });

    Result<CStagedRestore> staging = CStagedRestore::Begin(job.destination);
    if (!staging.ok()) return ZipStatus::Create(staging.status().message());
    auto abandon = [&](ZipStatus st) {
        staging->Abandon();
        return st;
    };
    const std::string stagedFolder = staging->StagedPath("");
    std::vector<std::string> names;
    std::uint64_t before = 0;  // bytes of the entries already written
    for (const ZipEntry& entry : entries) {
        ZipHeadCheck head;
        if (job.check)
            head = [&](std::string_view bytes, ZipEntryBounds& bounds) {
                return job.check->Head(entry.name, bytes, stagedFolder, bounds);
            };
        ZipProgress progress;
        if (job.progress)
            progress = [&](std::uint64_t done) { return job.progress(entry.name, before + done, total); };
        if (ZipStatus st = archive.Extract(entry, staging->StagedPath(entry.name), head, progress); !st.ok())
            return abandon(st);
        before += entry.size;
        names.push_back(entry.name);
    }
    archive.Close();
    if (job.check) {
        if (ZipStatus st = job.check->Prepare(stagedFolder, entries); !st.ok()) return abandon(st);
    }
    // A false answer here still stops the job before Commit, so no file is replaced.
    if (job.progress && !job.progress("", total, total)) return abandon(ZipStatus::Cancelled(job.archive + ": stopped"));
    if (Status st = staging->Commit(names); !st.ok()) {
        if (st.code() == Errc::Exists) return ZipStatus::Create(st.message());
        return ZipStatus::Write(st.message());
    }
    if (!job.keepForUndo) {
        if (Status st = CStagedRestore::Keep(job.destination); !st.ok()) return ZipStatus::Write(st.message());
    }
    return ZipStatus::Ok();
}
