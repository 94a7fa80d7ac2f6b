// korvdb: a database folder from the command line, for support and for checks.
//   korvdb create DIR            the ten empty tables with their index files
//   korvdb dump DIR TABLE [TAG]  the rows in record or tag order, tab-separated; deleted rows
//                                are marked "*" in the first column; changes no file
//   korvdb check DIR             every index file agrees with its table, memo references lead
//                                to memos, every job is reached from the root, every row can
//                                be placed (a whole row, its owner there), every test was
//                                stored to its end (exit 1 when not); changes no file
//   korvdb reindex DIR           rebuilds every index file of the folder
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <filesystem>
#include <string>
#include <strings.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "NtxWalk.h"
#include "database/ProgramGlobals.h"
#include "database/TableFactory.h"
#include "database/TableSet.h"
#include "database/WholeTest.h"
#include "core/JobRowSource.h"
#include "platform/CodePage.h"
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

// Each field as text, memos in full. Character fields are stored in the table's code page and
// shown in UTF-8.
std::string RowText(xbase::CDataFile& data, const TableSchema& schema)
{
    std::string line = data.Deleted() ? "*" : "";
    for (std::size_t i = 0; i < schema.fields.size(); ++i) {
        const int field = data.FieldIndex(schema.fields[i].name);
        std::string value;
        if (field >= 0 && schema.fields[i].type == FieldType::Memo) {
            if (data.ReadMemo(field, value) != 0) value = "?";
        } else if (field >= 0) {
            value = std::string(data.FieldBytes(field));
            while (!value.empty() && value.back() == ' ') value.pop_back();
        }
        line += "\t" + Escaped(ToUtf8(value, data.CodePageOf()));
    }
    return line;
}

// The rows in record order or in a tag's order. A dump changes nothing: the table is read where
// it is, and a tag's order is built from the table into a work folder, so the folder's own
// index files (damaged or not) are neither trusted nor rewritten.
int Dump(const std::string& folder, const char* tableName, const char* tagName)
{
    const TableSchema* schema = FindSchema(tableName);
    if (!schema) {
        std::fprintf(stderr, "korvdb: no table named %s\n", tableName);
        return 2;
    }
    const IndexDef* index = nullptr;
    for (const IndexDef& i : schema->indexes)
        if (tagName && strcasecmp(i.tag, tagName) == 0) index = &i;
    if (tagName && !index) {
        std::fprintf(stderr, "korvdb: table %s has no tag %s\n", schema->name, tagName);
        return 2;
    }
    xbase::CDataFile data;
    if (data.Open(folder + schema->name) != 0) {
        std::fprintf(stderr, "korvdb: %s\n", data.ErrorText().c_str());
        return 1;
    }
    if (!data.ErrorText().empty()) std::fprintf(stderr, "korvdb: %s\n", data.ErrorText().c_str());
    CWorkFolder work;
    if (index) {
        if (data.CreateIndexes(work.Path(), {{index->tag, index->expression, index->unique}}) != 0) {
            std::fprintf(stderr, "korvdb: %s\n", data.ErrorText().c_str());
            data.Abandon();
            return 1;
        }
        data.SelectTag(data.Tag(index->tag));
    }
    std::string line = "#";
    for (const FieldDef& f : schema->fields) line += std::string("\t") + f.name;
    std::puts(line.c_str());
    int rc = data.Top();
    for (; rc == 0 && !data.Eof(); rc = data.Skip(1)) std::puts(RowText(data, *schema).c_str());
    data.Abandon();
    const bool walked = rc == 0 || rc == xbase::r4::kEof;
    if (!walked) std::fprintf(stderr, "korvdb: reading %s stopped with engine code %d\n", schema->name, rc);
    return walked ? 0 : 1;
}

// Memo references that no reader can follow: not a number, block 0 (the memo file's header),
// or a memo the file does not hold whole.
void CheckMemos(xbase::CDataFile& data, const std::string& table, const std::function<void(const std::string&)>& problem)
{
    std::vector<int> memos;
    for (int i = 0; i < data.FieldCount(); ++i)
        if (data.Field(i).type == FieldType::Memo) memos.push_back(i);
    if (memos.empty()) return;
    data.SelectTag(nullptr);
    for (int rc = data.Top(); rc == 0 && !data.Eof(); rc = data.Skip(1))
        for (int field : memos) {
            std::string text;
            if (data.ReadMemo(field, text) != 0)
                problem(table + ": row " + std::to_string(data.RecNo()) + " " + data.Field(field).name + ": " + data.ErrorText());
        }
}

// The job tree of the live Master rows: a root job (a table without rows has none yet), and
// every job reached from it by Parent.
void CheckJobTree(xbase::CDataFile& data, const std::function<void(const std::string&)>& problem)
{
    const int keyNo = data.FieldIndex("KeyNo"), parent = data.FieldIndex("Parent"), name = data.FieldIndex("Name");
    if (keyNo < 0 || parent < 0 || name < 0) return;
    struct Job {
        std::string key, parent, name;
    };
    std::vector<Job> jobs;
    const auto text = [&data](int field) {
        std::string v(data.FieldBytes(field));
        while (!v.empty() && v.back() == ' ') v.pop_back();
        return v;
    };
    data.SelectTag(nullptr);
    for (int rc = data.Top(); rc == 0 && !data.Eof(); rc = data.Skip(1))
        if (!data.Deleted()) jobs.push_back({text(keyNo), text(parent), text(name)});
    std::set<std::string> reached{kRootJobKey};
    bool root = false;
    for (const Job& j : jobs) root = root || j.key == kRootJobKey;
    if (!root && data.RecCount() > 0) problem("Master.dbf: no live root job " + std::string(kRootJobKey) + " (live jobs: " + std::to_string(jobs.size()) + ")");
    for (bool grew = true; grew;) {
        grew = false;
        for (const Job& j : jobs)
            if (j.key != kRootJobKey && reached.count(j.parent) && reached.insert(j.key).second) grew = true;
    }
    for (const Job& j : jobs)
        if (!reached.count(j.key))
            problem("Master.dbf: job " + j.key + " \"" + j.name + "\" is not reached from the root job (Parent " + j.parent +
                    ": missing, or a loop of parents)");
}

// The live rows of a table by the key in `field`, for finding a row's owner: keys of seven
// digits as numbers, sorted (a few bytes each, for tables of millions of rows), others as text.
struct LiveKeys {
    std::vector<std::uint32_t> numbers;
    std::set<std::string> others;
    bool Holds(const std::string& key) const
    {
        std::uint32_t n = 0;
        if (AsNumber(key, n)) return std::binary_search(numbers.begin(), numbers.end(), n);
        return others.count(key) > 0;
    }
    static bool AsNumber(const std::string& key, std::uint32_t& n)
    {
        if (key.size() != 7 || key.find_first_not_of("0123456789") != std::string::npos) return false;
        n = static_cast<std::uint32_t>(std::stoul(key));
        return true;
    }
};

std::string Trimmed(std::string_view bytes)
{
    const std::size_t end = bytes.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(bytes.substr(0, end + 1));
}

// Rows no reader can place: a row whose first byte is neither blank nor '*' (one whose bytes
// were never written whole), and a live row whose Parent names no live row of the table that
// owns it. The open leaves such rows where it cannot prove a cut write left them.
void CheckRows(const std::string& folder, const std::function<void(const std::string&)>& problem)
{
    std::map<std::string, LiveKeys> keysOf;
    for (const TableSchema& s : AllSchemas()) {
        xbase::CDataFile data;
        if (data.Open(folder + s.name) != 0) continue;  // named by the index checks
        const bool owns = std::any_of(AllSchemas().begin(), AllSchemas().end(),
                                      [&](const TableSchema& t) { return OwnerOf(t.id) == s.id; });
        const int key = data.FieldIndex("KeyNo");
        LiveKeys& keys = keysOf[s.name];
        std::vector<std::uint32_t> torn;
        data.SelectTag(nullptr);
        for (int rc = data.Top(); rc == 0 && !data.Eof(); rc = data.Skip(1)) {
            const char flag = data.Record()[0];
            if (flag != ' ' && flag != '*') torn.push_back(data.RecNo());
            if (!owns || key < 0 || flag != ' ') continue;
            std::uint32_t n = 0;
            const std::string text = Trimmed(data.FieldBytes(key));
            if (LiveKeys::AsNumber(text, n)) keys.numbers.push_back(n);
            else keys.others.insert(text);
        }
        std::sort(keys.numbers.begin(), keys.numbers.end());
        if (!torn.empty())
            problem(std::string(s.name) + ".dbf: rows neither live nor deleted (never written whole): " +
                    std::to_string(torn.size()) + ", the first row " + std::to_string(torn[0]));
        data.Abandon();
    }
    for (const TableSchema& s : AllSchemas()) {
        const std::optional<TableId> ownerId = OwnerOf(s.id);
        if (!ownerId) continue;
        const char* owner = SchemaOf(*ownerId).name;
        xbase::CDataFile data;
        if (data.Open(folder + s.name) != 0) continue;
        const int parent = data.FieldIndex("Parent");
        std::uint32_t count = 0, first = 0;
        std::string firstParent;
        data.SelectTag(nullptr);
        for (int rc = data.Top(); parent >= 0 && rc == 0 && !data.Eof(); rc = data.Skip(1)) {
            if (data.Record()[0] != ' ') continue;
            const std::string parentKey = Trimmed(data.FieldBytes(parent));
            if (keysOf[owner].Holds(parentKey)) continue;
            if (count++ == 0) {
                first = data.RecNo();
                firstParent = parentKey;
            }
        }
        if (count > 0)
            problem(std::string(s.name) + ".dbf: live rows whose Parent no live " + owner + " row holds: " +
                    std::to_string(count) + ", the first row " + std::to_string(first) + " (Parent \"" + firstParent + "\")");
        data.Abandon();
    }
}

// Tests whose storing never finished (Status "E"): an upload, or a deletion, cut short where the
// open could not prove the cut, or that no open has seen yet. Named with the job of the first.
void CheckUnfinishedTests(const std::string& folder, const std::function<void(const std::string&)>& problem)
{
    xbase::CDataFile tests;
    if (tests.Open(folder + SchemaOf(TableId::Tests).name) != 0) return;  // named by the index checks
    const int status = tests.FieldIndex("Status"), parent = tests.FieldIndex("Parent");
    std::uint32_t count = 0, first = 0;
    std::string job;
    tests.SelectTag(nullptr);
    for (int rc = tests.Top(); status >= 0 && parent >= 0 && rc == 0 && !tests.Eof(); rc = tests.Skip(1)) {
        if (tests.Record()[0] != ' ' || Trimmed(tests.FieldBytes(status)) != kUnfinishedTestStatus) continue;
        if (count++ > 0) continue;
        first = tests.RecNo();
        job = Trimmed(tests.FieldBytes(parent));
    }
    tests.Abandon();
    if (count == 0) return;
    std::string name;
    xbase::CDataFile master;
    if (master.Open(folder + SchemaOf(TableId::Master).name) == 0) {
        const int keyNo = master.FieldIndex("KeyNo"), nameField = master.FieldIndex("Name");
        master.SelectTag(nullptr);
        for (int rc = master.Top(); keyNo >= 0 && nameField >= 0 && rc == 0 && !master.Eof(); rc = master.Skip(1))
            if (Trimmed(master.FieldBytes(keyNo)) == job) name = Trimmed(master.FieldBytes(nameField));
        master.Abandon();
    }
    problem("Tests.dbf: live tests whose storing was never finished (Status \"" + std::string(kUnfinishedTestStatus) +
            "\"): " + std::to_string(count) + ", the first row " + std::to_string(first) + " in job " + job + " \"" + name +
            "\"");
}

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
        CheckMemos(data, std::string(s.name) + ".dbf", problem);
        if (strcasecmp(s.name, "Master") == 0) CheckJobTree(data, problem);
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
                problem(std::string(index.file) + ": entries: " + std::to_string(ntx.entries.size()) +
                        ", rows of the table: " + std::to_string(n));
        }
        data.Abandon();  // the tags it built live in the work folder; the table is left as it was
    }
    CheckRows(folder, problem);
    CheckUnfinishedTests(folder, problem);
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
