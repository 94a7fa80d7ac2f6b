// Feeds arbitrary bytes to the language library as the English language file of a data
// folder, read from disk as at start-up: the file loads, or is refused with the built-in box
// that names the folder shown and the refusal logged; a loaded file serves its texts and main
// menu.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/LanguageLibrary.h"
#include "database/ProgramGlobals.h"
#include "seams/CommandIds.h"
#include "seams/IUserInterface.h"

namespace fs = std::filesystem;

namespace {

struct CountingUserInterface : IUserInterface {
    int MessageBox(const std::string&, const std::string&, unsigned) override { return ++shown, 1; }
    void ShowList(const std::string&, const std::vector<std::string>&) override {}
    void Beep(unsigned) override {}
    int shown = 0;
};

const std::string& Folder()
{
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "korv-fuzz-language-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern + "/";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ofstream(Folder() + "drvnenu.lng", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    theGlobals.m_LogFolder = Folder();
    fs::remove(Folder() + "korv.err");
    CountingUserInterface ui;
    CLanguageLibrary library(Folder());
    int language = 0;
    if (library.Load(language, &ui)) {
        if (ui.shown != 0 || !library.File() || !library.File()->GetMenu(res::kMenuMain)) std::abort();
        (void)library.String(148);
    } else if (ui.shown != 1 || !fs::exists(Folder() + "korv.err")) {
        std::abort();  // a refusal is shown and logged
    }
    return 0;
}
