/*
 * Repeats the document store's benchmark operations on a SQLite file so that both sides do the
 * same work. It builds one TEXT table per program schema, with indexes built from the same
 * expressions, and takes seven-digit keys as the highest stored key plus one. Tests are stored
 * with their cable lookup, duplicate check, wiremap, sub-tests and results. Prepare caches each
 * statement and resets it on every reuse, so a result must be read out before the same SQL is
 * prepared again. Open or Create comes first, and Close, also run by the destructor, finalizes
 * every cached statement and checkpoints the log into the file.
 */
#include "SqliteStore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>
#include <sqlite3.h>

#include "database/StringHelpers.h"
#include "database/TableSchema.h"
#include "platform/Numbers.h"

namespace {

// "UPPER(FROM) + UPPER(TO)" -> upper("FROM") || upper("TO").
std::string SqlExpression(const std::string& expr)
{
    // Each term between plus signs becomes one quoted column, wrapped in upper() when it is
    // written as UPPER(...). For "UPPER(FROM)", substr(6, 11 - 7) keeps the four letters inside
    // the parentheses, and the terms are joined with || so that the index is on their
    // concatenation.
    std::vector<std::string> terms;
    SplitString(terms, expr, '+');
    std::string out;
    for (std::string t : terms) {
        std::string sql;
        if (t.rfind("UPPER(", 0) == 0)
            sql = "upper(\"" + t.substr(6, t.size() - 7) + "\")";
        else
            sql = "\"" + t + "\"";
        out += (out.empty() ? "" : " || ") + sql;
    }
    return out;
}

// SQLite's upper() changes ASCII letters only: the same here.
std::string UpperAscii(std::string text)
{
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

// SQLITE_TRANSIENT makes SQLite copy the text at bind time, so temporaries such as the
// concatenated upper-case key may end before the statement steps.
void Bind(sqlite3_stmt* st, int i, const std::string& text) { sqlite3_bind_text(st, i, text.c_str(), -1, SQLITE_TRANSIENT); }

// When `key` is given, it takes parameter 1 and the record's elements from `first` onward follow
// it, so elements before `first` are never bound. Prints a line and returns false unless the step
// ends with SQLITE_DONE.
template <std::size_t N>
bool Insert(sqlite3_stmt* st, const std::array<std::string, N>& record, std::size_t first, const std::string& key = {})
{
    sqlite3_reset(st);
    int col = 1;
    if (!key.empty()) Bind(st, col++, key);
    for (std::size_t i = first; i < N; ++i) Bind(st, col++, record[i]);
    if (sqlite3_step(st) == SQLITE_DONE) return true;
    std::fprintf(stderr, "sqlite insert failed\n");
    return false;
}

}  // namespace

// Close returns at once once m_db is null, so an earlier explicit Close makes this one do nothing.
CSqliteStore::~CSqliteStore() { Close(); }

void CSqliteStore::Exec(const char* sql)
{
    char* err = nullptr;
    // Any failing statement ends the process with status 2 after printing the SQL and SQLite's
    // message, so no caller sees a failure return.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
        std::exit(2);
    }
}

bool CSqliteStore::Open(const std::string& path)
{
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) return false;
    // Our tables write every row straight to the file and sync only when told: the same here.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=OFF");
    // sqlite3_open succeeds even on a file that is not a database, and the first read is what
    // fails. Stepping a query on sqlite_master therefore decides Open's result.
    sqlite3_stmt* schema = Prepare("SELECT count(*) FROM sqlite_master");
    return sqlite3_step(schema) == SQLITE_ROW;
}

bool CSqliteStore::Create(const std::string& path)
{
    // Any file already at `path` is removed first. Every field then becomes a TEXT column in
    // schema order, and each index is named ix_ plus its tag.
    std::remove(path.c_str());
    if (!Open(path)) return false;
    for (const TableSchema& s : AllSchemas()) {
        std::string sql = std::string("CREATE TABLE \"") + s.name + "\" (";
        for (std::size_t i = 0; i < s.fields.size(); ++i)
            sql += (i ? ", \"" : "\"") + std::string(s.fields[i].name) + "\" TEXT";
        Exec((sql + ")").c_str());
        for (const IndexDef& ix : s.indexes) {
            std::string idx = std::string("CREATE ") + (ix.unique ? "UNIQUE " : "") + "INDEX \"ix_" + std::string(ix.tag) + "\" ON \"" +
                              s.name + "\" (" + SqlExpression(ix.expression) + ")";
            Exec(idx.c_str());
        }
    }
    return true;
}

void CSqliteStore::Close()
{
    if (!m_db) return;
    // Statements must be finalized first, because sqlite3_close returns SQLITE_BUSY while any
    // remain. The TRUNCATE checkpoint copies the write-ahead log into the database file and
    // empties the log.
    for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
    m_statements.clear();
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (sqlite3_close(m_db) != SQLITE_OK) std::fprintf(stderr, "sqlite close: %s\n", sqlite3_errmsg(m_db));
    m_db = nullptr;
}

void CSqliteStore::Begin() { Exec("BEGIN"); }
void CSqliteStore::Commit() { Exec("COMMIT"); }

sqlite3_stmt* CSqliteStore::Prepare(const char* sql)
{
    // The reference lets a first call prepare straight into the map slot, and later calls with the
    // same `sql` reuse it. The reset and clear_bindings drop the previous use's row position and
    // values.
    sqlite3_stmt*& st = m_statements[sql];
    if (!st && sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite prepare: %s: %s\n", sql, sqlite3_errmsg(m_db));
        std::exit(2);
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return st;
}

std::string CSqliteStore::NextKey(const char* table)
{
    // The SELECT text is built once per table. Text ordering of KeyNo matches numeric order while
    // every key has seven digits. For example, a last key of 0000041 gives 42, which is padded to
    // 0000042, and an empty table gives 0000001.
    std::string& sql = m_nextKeySql[table];
    if (sql.empty()) sql = std::string("SELECT \"KeyNo\" FROM \"") + table + "\" ORDER BY \"KeyNo\" DESC LIMIT 1";
    sqlite3_stmt* st = Prepare(sql.c_str());
    long long last = 0;
    if (sqlite3_step(st) == SQLITE_ROW) last = ParseIntLoose(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // Keys are seven digits here too: an eighth would sort before "9999999" and be handed out
    // again and again.
    if (last + 1 > 9999999) return {};
    std::string key = FormatInt(last + 1);
    PadLeftWith(key, 7, '0');
    return key;
}

std::string CSqliteStore::AddJob(const std::string& name, const std::string& parentKey)
{
    // Every job is inserted with Type 'C' and `parentKey` stored as given, so a root job needs
    // "0000000" passed in, the key ReadJobTree starts from.
    const std::string key = NextKey("Master");
    sqlite3_stmt* st = Prepare("INSERT INTO \"Master\" (\"KeyNo\", \"Parent\", \"Name\", \"Type\") VALUES (?, ?, ?, 'C')");
    Bind(st, 1, key);
    Bind(st, 2, parentKey);
    Bind(st, 3, name);
    sqlite3_step(st);
    return key;
}

std::string CSqliteStore::Store(UploadTest& u, bool inTransaction)
{
    // Without `inTransaction`, the whole test, its cable included, runs in its own BEGIN/COMMIT.
    // With it, the caller must have begun a transaction and must commit it later.
    if (!inTransaction) Begin();
    // Cable: the first row of the same name equal in the limit fields, else a new row.
    static const std::pair<std::size_t, const char*> kCableColumns[] = {
        {rec::CabType, "Type"},       {rec::CabSubType, "SubType"},   {rec::CabStandard, "Standard"},
        {rec::CabPairA, "PairA"},     {rec::CabPairB, "PairB"},       {rec::CabPairC, "PairC"},
        {rec::CabPairD, "PairD"},     {rec::CabOhmsLmt, "OhmsLmt"},   {rec::CabHiLngthLmt, "HiLngthLmt"},
        {rec::CabNEXTLmt, "NEXTLmt"}, {rec::CabAttenLmt, "AttenLmt"}, {rec::CabBandWidth, "BandWidth"}};
    // Both statements are built once from kCableColumns. In the SELECT, column i + 1 holds
    // kCableColumns[i], and in the insert the twelve fields follow KeyNo and Name from parameter 3
    // on.
    static const std::string kSelect = [] {
        std::string sql = "SELECT \"KeyNo\"";
        for (const auto& c : kCableColumns) sql += std::string(", \"") + c.second + "\"";
        return sql + " FROM \"Cable\" WHERE \"Name\" = ?";
    }();
    static const std::string kInsert = [] {
        std::string sql = "INSERT INTO \"Cable\" (\"KeyNo\", \"Name\"", values = "?, ?";
        for (const auto& c : kCableColumns) {
            sql += std::string(", \"") + c.second + "\"";
            values += ", ?";
        }
        return sql + ") VALUES (" + values + ")";
    }();
    std::string cableKey;
    sqlite3_stmt* st = Prepare(kSelect.c_str());
    Bind(st, 1, u.cable[rec::CabName]);
    // Rows of the same name are read until one matches in every limit field, and the first match
    // wins. With none, a new cable row takes the next key.
    while (cableKey.empty() && sqlite3_step(st) == SQLITE_ROW) {
        bool same = true;
        for (std::size_t i = 0; same && i < std::size(kCableColumns); ++i)
            same = u.cable[kCableColumns[i].first] == reinterpret_cast<const char*>(sqlite3_column_text(st, int(i) + 1));
        if (same) cableKey = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    if (cableKey.empty()) {
        cableKey = NextKey("Cable");
        sqlite3_stmt* ins = Prepare(kInsert.c_str());
        Bind(ins, 1, cableKey);
        Bind(ins, 2, u.cable[rec::CabName]);
        int col = 3;
        for (const auto& c : kCableColumns) Bind(ins, col++, u.cable[c.first]);
        sqlite3_step(ins);
    }
    u.test[rec::TestCableKey] = cableKey;

    // Duplicate check on the job's rows of the same cable run, through the From/To index: the
    // key is bound as the index holds it, in upper case.
    st = Prepare("SELECT \"Status\", \"TestTime\", \"TestDate\", \"NESerialNo\" FROM \"Tests\" "
                 "WHERE upper(\"From\") || upper(\"To\") = ? AND \"Parent\" = ?");
    // From "a1" and To "b2" bind "A1B2", which also matches a stored "A1"/"b2". A duplicate
    // commits and returns "" before any row of the test is written, though a cable inserted above
    // stays.
    Bind(st, 1, UpperAscii(u.test[rec::TestFrom]) + UpperAscii(u.test[rec::TestTo]));
    Bind(st, 2, u.test[rec::TestParent]);
    auto column = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (u.test[rec::TestTime] == column(1) && u.test[rec::TestDate] == column(2) &&
            u.test[rec::TestNESerialNo] == column(3)) {
            if (!inTransaction) Commit();
            return {};
        }
    }

    const std::string testKey = NextKey("Tests");
    // An empty key at the key limit makes `complete` false, and each later write is skipped
    // through &&.
    bool complete = !testKey.empty();
    sqlite3_stmt* insTest = Prepare(
        "INSERT INTO \"Tests\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    CTestRecord t = u.test;
    t[rec::TestDateText] = t[rec::TestDate];  // the table has one TestDate column
    int col = 1;
    Bind(insTest, col++, testKey);
    for (std::size_t i = rec::TestParent; i < t.size(); ++i)
        if (i != rec::TestDateText) Bind(insTest, col++, t[i]);
    complete = complete && sqlite3_step(insTest) == SQLITE_DONE;

    u.wiremap[rec::WireParent] = testKey;
    complete = complete && Insert(Prepare("INSERT INTO \"Wiremap\" VALUES (?, ?, ?)"), u.wiremap, 0);
    // The loop stops at the first refused row. The Commit below still runs, so rows written before
    // the refusal stay in the file.
    for (std::size_t s = 0; complete && s < u.subTests.size(); ++s) {
        const std::string subKey = NextKey("SubTests");
        u.subTests[s][rec::SubParent] = testKey;
        complete = !subKey.empty() && Insert(Prepare("INSERT INTO \"SubTests\" VALUES (?, ?, ?, ?, ?)"), u.subTests[s], 1, subKey);
        if (!complete) break;
        for (CResultRecord& r : u.results[s]) {
            r[rec::ResParent] = subKey;
            // Columns 6 to 10 travel data first; the insert names its columns in element order.
            complete = complete && Insert(Prepare("INSERT INTO \"Results\" (\"Parent\", \"Name\", \"NoColumns\", \"Result\", "
                           "\"ColName0\", \"ColData0\", \"ColName1\", \"ColData1\", \"ColName2\", \"ColData2\", "
                           "\"ColName3\", \"ColData3\", \"ColName4\", \"ColData4\", \"ColName5\", \"ColData5\", "
                           "\"ColData6\", \"ColName6\", \"ColData7\", \"ColName7\", \"ColData8\", \"ColName8\", "
                           "\"ColData9\", \"ColName9\", \"ColData10\", \"ColName10\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   r, 0);
        }
    }
    if (!inTransaction) Commit();
    // A test stored in part counts as not stored: the two sides must do the same work.
    return complete ? testKey : std::string();
}

int CSqliteStore::FinishedTests(const std::string& jobKey)
{
    // A NULL Status fails NOT IN and is not counted. The result is -1 only when the count query
    // yields no row.
    sqlite3_stmt* st = Prepare("SELECT count(*) FROM \"Tests\" WHERE \"Parent\" = ? AND \"Status\" NOT IN ('', 'E')");
    Bind(st, 1, jobKey);
    return sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
}

int CSqliteStore::ReadJobTree()
{
    // Walks jobs depth first from the parent "0000000" and counts those with at least one test;
    // the root key itself is never checked. The children are read out before the next Prepare of
    // the same SELECT resets it. They are pushed in reverse so the first child found is the next
    // one visited.
    int withTests = 0;
    std::vector<std::string> pending{"0000000"};
    while (!pending.empty()) {
        const std::string parent = pending.back();
        pending.pop_back();
        std::vector<std::string> children;
        sqlite3_stmt* jobs = Prepare("SELECT \"KeyNo\", \"Name\", \"Type\" FROM \"Master\" WHERE \"Parent\" = ?");
        Bind(jobs, 1, parent);
        while (sqlite3_step(jobs) == SQLITE_ROW) children.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(jobs, 0)));
        for (const std::string& key : children) {
            sqlite3_stmt* has = Prepare("SELECT 1 FROM \"Tests\" WHERE \"Parent\" = ? LIMIT 1");
            Bind(has, 1, key);
            withTests += sqlite3_step(has) == SQLITE_ROW;
        }
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return withTests;
}

ListedJob CSqliteStore::ListJob(const std::string& jobKey)
{
    sqlite3_stmt* rows = Prepare("SELECT \"KeyNo\", \"CableKey\", \"From\", \"To\", \"Type\", \"Status\", \"Result\", "
                                 "\"TestDate\", \"TestTime\", \"Operator\" FROM \"Tests\" WHERE \"Parent\" = ? "
                                 "ORDER BY upper(\"From\") || upper(\"To\")");
    Bind(rows, 1, jobKey);
    ListedJob listed;
    std::vector<std::vector<std::string>> shown;  // each row's texts, as the grid keeps them
    auto text = [](sqlite3_stmt* st, int column) {
        const unsigned char* value = sqlite3_column_text(st, column);
        return std::string(value ? reinterpret_cast<const char*>(value) : "");
    };
    while (sqlite3_step(rows) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int column = 0; column < 10; ++column) row.push_back(text(rows, column));
        // Each test row costs two more lookups: the smallest ColData1 among the results of its
        // 'Length' sub-tests, and its cable's name.
        sqlite3_stmt* len = Prepare("SELECT min(CAST(r.\"ColData1\" AS REAL)) FROM \"SubTests\" s JOIN \"Results\" r "
                                    "ON r.\"Parent\" = s.\"KeyNo\" WHERE s.\"Parent\" = ? AND s.\"Name\" = 'Length'");
        Bind(len, 1, row[0]);
        // min() over no rows still yields one row holding NULL, which sqlite3_column_double reads
        // as 0.0. A test without a Length sub-test is therefore listed at 0, and -1 comes only
        // when the step fails.
        const double metres = sqlite3_step(len) == SQLITE_ROW ? sqlite3_column_double(len, 0) : -1.0;
        sqlite3_stmt* cable = Prepare("SELECT \"Name\" FROM \"Cable\" WHERE \"KeyNo\" = ?");
        Bind(cable, 1, row[1]);
        // A cable key with no Cable row gives an empty name rather than dropping the test.
        row.push_back(sqlite3_step(cable) == SQLITE_ROW ? text(cable, 0) : std::string());
        listed.Add(row[0], metres);
        shown.push_back(std::move(row));
    }
    return listed;
}
