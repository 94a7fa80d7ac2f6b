// Where the program keeps its files on this system: the error log's folder, the single-instance
// lock's folder, the data folder (language files, animations) and the start folder. Each
// answer ends in "/".
#pragma once
#include <optional>
#include <string>
#include <vector>

// $XDG_STATE_HOME/korv/, else ~/.local/state/korv/: the first that can be made private (mode
// 0700, owned by this user) and written to. nullopt when none can: start-up then ends silently.
// A shared temporary folder is never used, since others could read or plant the log there.
std::optional<std::string> ChooseLogFolder();

// The cache folder: $XDG_CACHE_HOME/korv/, else ~/.cache/korv/, made private as above.
// nullopt when none is usable.
std::optional<std::string> CacheFolder();

// $XDG_RUNTIME_DIR when set and absolute, else the cache folder. nullopt when none is usable.
std::optional<std::string> InstanceLockFolder();

// A folder the data folder is looked for in, and why there, as the user reads it when none
// of them holds the data.
struct DataPlace {
    std::string folder;  // ends in "/"
    std::string why;     // "the program's folder", ...: built in, in English
};

// Where the data folder is looked for, in order: $KORV_DATA_DIR alone when set; else the
// executable's folder (a build tree runs as it is), `relativeDataFolder` under it
// (../share/korv: an install under any prefix, moved or not), and `installedDataFolder`
// (<prefix>/share/korv of the build).
std::vector<DataPlace> DataPlaces(const std::string& exeFolder, const std::string& relativeDataFolder,
                                  const std::string& installedDataFolder);
// The first of `places` that holds the shipped files, else the last; "" with none.
std::string DataFolderAmong(const std::vector<DataPlace>& places);
std::string DataFolder(const std::string& exeFolder, const std::string& relativeDataFolder,
                       const std::string& installedDataFolder);

// The same for the running executable and the installation layout it was built for.
std::vector<DataPlace> ProgramDataPlaces();
std::string ProgramDataFolder();

// The working folder at start, or "" when it cannot be named.
std::string CurrentFolder();

// Makes `folder` and its missing parents with mode 0700; the folder itself must end up a
// directory owned by this user, closed to others (its mode is narrowed when wider) and
// writable. Exposed for tests.
bool MakePrivateFolder(const std::string& folder);
