// Feeds arbitrary bytes to the restore as the folder's Backup.zip: the entry checks, then the
// extraction into the staging folder and the renames into place. The archive is restored
// whole or refused with the folder as it was; nothing ever appears outside the folder, and
// no staging folder, link or subfolder is left in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/StagedRestore.h"
#include "platform/ZipJob.h"

namespace fs = std::filesystem;

namespace {

void Check(bool holds)
{
    if (!holds) std::abort();
}

// The parent holds the database folder and nothing else, so that any escape shows.
const fs::path& Parent()
{
    static const fs::path parent = [] {
        std::string pattern = (fs::temp_directory_path() / "korv-fuzz-restore-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        return fs::path(pattern);
    }();
    return parent;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        Check(entry.is_regular_file() && !entry.is_symlink());
        files[entry.path().filename().string()] = ReadAll(entry.path());
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Parent())) fs::remove_all(entry.path(), ec);
    const fs::path folder = Parent() / "db";
    fs::create_directory(folder);
    std::ofstream(folder / "Master.dbf", std::ios::binary) << "the master table before the restore";
    std::ofstream(folder / "Master.dbt", std::ios::binary) << "its memo";
    std::ofstream(folder / "Backup.zip", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    const std::map<std::string, std::string> before = Contents(folder);

    const ZipStatus st = UnzipFiles({(folder / "Backup.zip").string(), "", {"*"}, "", folder.string() + "/"});

    Check(std::distance(fs::directory_iterator(Parent()), fs::directory_iterator()) == 1);
    const std::map<std::string, std::string> after = Contents(folder);
    Check(after.count(CStagedRestore::kFolderName) == 0);
    if (!st.ok()) Check(after == before);
    return 0;
}
