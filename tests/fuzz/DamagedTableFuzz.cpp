// Feeds arbitrary bytes to the table layer as a whole Tests table: its .dbf, its memo file
// and its three index files, any of them missing. The input starts with five u32 sizes (the
// table, the memo, Tests.NTX, Tests1.NTX, Tests2.NTX; 0xFFFFFFFF: no such file), the files'
// bytes follow, each cut short where the input ends. An open is refused, or the table is walked in record order and through every tag,
// reading each field and memo, and closed: the walk through a tag that keeps every row must
// meet as many rows as record order does, whatever the index files said.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/ProgramGlobals.h"
#include "database/Tests.h"

namespace fs = std::filesystem;

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        std::string pattern = (fs::temp_directory_path() / "korv-fuzz-table-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern + "/";
    }();
    return folder;
}

std::uint32_t U32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24; }

// Rows met walking `tag` (null: record order), reading every field and memo of each.
long Walk(UTests& tests, TagHandle tag)
{
    tests.SelectTag(tag);
    long rows = 0;
    std::string text;
    for (StringId r = tests.First(); r == 0 && rows <= tests.RecordCount(); r = tests.Skip(1), ++rows) {
        for (std::size_t f = 0; f < tests.Schema().fields.size(); ++f) tests.GetString(text, tests.Field(f));
        tests.GetMemo(text, tests.Field("Notes"));
    }
    if (rows > tests.RecordCount()) std::abort();  // a row met twice
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const kFiles[] = {"Tests.dbf", "Tests.dbt", "Tests.NTX", "Tests1.NTX", "Tests2.NTX"};
    if (size < 20) return 0;
    std::size_t at = 20;
    for (int i = 0; i < 5; ++i) {
        const std::string path = Folder() + kFiles[i];
        fs::remove_all(path);
        const std::uint32_t wanted = U32(data + 4 * i);
        if (wanted == 0xFFFFFFFFu) continue;
        const std::size_t n = std::min<std::size_t>(wanted, size - at);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(n));
        at += n;
    }
    theGlobals.m_ErrorList.DeleteAll();
    {
        UTests tests;
        if (tests.OpenAt(Folder()) == 0) {
            const long rows = Walk(tests, nullptr);
            (void)Walk(tests, tests.Tag(0));  // KEYNO, unique: a repeated key keeps one row
            if (Walk(tests, tests.Tag(1)) != rows || Walk(tests, tests.Tag(2)) != rows) std::abort();
            (void)tests.Seek("0000001");
            (void)tests.Close();
        }
    }
    theGlobals.m_ErrorList.DeleteAll();
    return 0;
}
