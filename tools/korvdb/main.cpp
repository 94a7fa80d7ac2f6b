// korvdb: a database folder from the command line, for support and for checks.
//   korvdb create DIR            the ten empty tables with their index files
//   korvdb dump DIR TABLE [TAG]  the rows in record or tag order, tab-separated; deleted rows
//                                are marked "*" in the first column
//   korvdb check DIR             every index file agrees with its table (exit 1 when not)
//   korvdb reindex DIR           rebuilds every index file of the folder
#include <cstdio>
#include <filesystem>
#include <string>
#include <strings.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "NtxWalk.h"
#include "database/ProgramGlobals.h"
#include "database/TableFactory.h"
#include "database/TableSchema.h"
#include "platform/xbase/DataFile.h"
#include "platform/xbase/Tag.h"

namespace fs = std::filesystem;

namespace {

int Usage()
{
    std::fputs("usage: korvdb create DIR | dump DIR TABLE [TAG] | check DIR | reindex DIR\n", stderr);
    return 2;
}

std::string FolderOf(const char* arg)
{
    std::string folder = arg;
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Prints the error list (oldest entry last, as it reads) and empties it.
int ReportErrors(const char* what)
{
    std::fprintf(stderr, "korvdb: %s failed\n", what);
    for (const CError& e : theGlobals.m_ErrorList.Entries())
        std::fprintf(stderr, "\t%u\t%s\n", e.GetId(), e.GetText().c_str());
    theGlobals.m_ErrorList.DeleteAll();
    return 1;
}

int Create(const std::string& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    return CreateEmptyTables(folder) == 0 ? 0 : ReportErrors("create");
}

int Reindex(const std::string& folder)
{
    bool ok = true;
    for (const TableSchema& s : AllSchemas()) {
        auto t = MakeTableObject(s.id);
        ok = t->ReindexAt(folder) == 0 && ok;
        ok = t->Close() == 0 && ok;
    }
    return ok ? 0 : ReportErrors("reindex");
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

int Dump(const std::string& folder, const char* tableName, const char* tagName)
{
    const TableSchema* schema = FindSchema(tableName);
    if (!schema) {
        std::fprintf(stderr, "korvdb: no table named %s\n", tableName);
        return 2;
    }
    auto table = MakeTableObject(schema->id);
    if (table->OpenAt(folder) != 0) return ReportErrors("open");
    if (tagName) {
        TagHandle tag = nullptr;
        for (std::size_t i = 0; i < schema->indexes.size(); ++i)
            if (strcasecmp(schema->indexes[i].tag, tagName) == 0) tag = table->Tag(i);
        if (!tag) {
            std::fprintf(stderr, "korvdb: table %s has no tag %s\n", schema->name, tagName);
            (void)table->Close();
            return 2;
        }
        table->SelectTag(tag);
    }
    std::string line = "#";
    for (const FieldDef& f : schema->fields) line += std::string("\t") + f.name;
    std::puts(line.c_str());
    xbase::CDataFile& data = *table->Data();
    int rc = data.Top();
    for (; rc == 0 && !data.Eof(); rc = data.Skip(1)) {
        line = data.Deleted() ? "*" : "";
        for (std::size_t i = 0; i < schema->fields.size(); ++i) {
            std::string value;
            if (schema->fields[i].type == FieldType::Memo)
                table->GetMemo(value, table->Field(i));
            else
                table->GetString(value, table->Field(i));
            line += "\t" + Escaped(value);
        }
        std::puts(line.c_str());
    }
    const bool walked = rc == 0 || rc == xbase::r4::kEof;
    const bool closed = table->Close() == 0;
    if (!walked) std::fprintf(stderr, "korvdb: reading %s stopped with engine code %d\n", schema->name, rc);
    return walked && closed ? 0 : 1;
}

// The path of `name` in `folder` in whatever letter case it has there; empty when missing.
std::string FindAnyCase(const std::string& folder, const std::string& name)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (strcasecmp(it->path().filename().c_str(), name.c_str()) == 0) return it->path().string();
    return {};
}

// A folder of its own for the index files the check builds; removed on every way out.
class CWorkFolder {
public:
    CWorkFolder() : m_path(fs::temp_directory_path() / ("korvdb-check-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~CWorkFolder()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    CWorkFolder(const CWorkFolder&) = delete;
    CWorkFolder& operator=(const CWorkFolder&) = delete;
    std::string Path() const { return m_path.string() + "/"; }

private:
    fs::path m_path;
};

// Judges each index file by its bytes against the order the engine builds from the table
// alone. The tables are read where they are and never written (the engine's own index files
// go to a work folder), so the check costs no copy and changes nothing.
int Check(const std::string& folder)
{
    int problems = 0;
    const auto problem = [&problems](const std::string& what) {
        std::printf("%s\n", what.c_str());
        ++problems;
    };
    CWorkFolder work;
    for (const TableSchema& s : AllSchemas()) {
        const std::string dbf = FindAnyCase(folder, std::string(s.name) + ".dbf");
        if (dbf.empty()) {
            problem(std::string(s.name) + ".dbf: missing");
            continue;
        }
        xbase::CDataFile data;
        std::vector<xbase::TagInfo> tags;
        for (const IndexDef& index : s.indexes) tags.push_back({index.tag, index.expression, index.unique});
        const bool opened = data.Open(folder + s.name) == 0;
        // A table the engine could read only in part (a cut file, a count past its end).
        if (opened && !data.ErrorText().empty()) problem(std::string(s.name) + ".dbf: " + data.ErrorText());
        if (!opened || data.CreateIndexes(work.Path(), tags) != 0) {
            problem(std::string(s.name) + ".dbf: the engine cannot read it: " + data.ErrorText());
            data.Abandon();
            continue;
        }
        for (const IndexDef& index : s.indexes) {
            const std::string path = FindAnyCase(folder, index.file);
            if (path.empty()) {
                problem(std::string(index.file) + ": missing");
                continue;
            }
            NtxContents ntx;
            if (std::string e = WalkNtx(path, ntx); !e.empty()) {
                problem(std::string(index.file) + ": " + e);
                continue;
            }
            if (ntx.expression != index.expression || ntx.unique != index.unique)
                problem(std::string(index.file) + ": expression \"" + ntx.expression + "\" or unique flag is not the table's");
            data.SelectTag(data.Tag(index.tag));
            std::size_t n = 0;
            bool differs = false;
            for (int rc = data.Top(); rc == 0 && !data.Eof(); rc = data.Skip(1), ++n) {
                if (n >= ntx.entries.size() || ntx.entries[n].recno != data.RecNo() || ntx.entries[n].key != data.KeyText()) {
                    problem(std::string(index.file) + ": entry " + std::to_string(n + 1) + " should be record " +
                            std::to_string(data.RecNo()) + " with key \"" + data.KeyText() + "\"");
                    differs = true;
                    break;
                }
            }
            if (!differs && n != ntx.entries.size())
                problem(std::string(index.file) + ": " + std::to_string(ntx.entries.size()) + " entries for " +
                        std::to_string(n) + " in the table");
        }
        data.Abandon();  // the tags it built live in the work folder; the table is left as it was
    }
    if (problems == 0) std::puts("ok");
    return problems == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const std::string folder = FolderOf(argv[2]);
    theGlobals.m_DatabaseFolder = folder;
    if (command == "create" && argc == 3) return Create(folder);
    if (command == "reindex" && argc == 3) return Reindex(folder);
    if (command == "check" && argc == 3) {
        try {
            return Check(folder);
        } catch (const std::exception& e) {  // the work folder cannot be made, say
            std::fprintf(stderr, "korvdb: %s\n", e.what());
            return 1;
        }
    }
    if (command == "dump" && (argc == 4 || argc == 5)) return Dump(folder, argv[3], argc == 5 ? argv[4] : nullptr);
    return Usage();
}
