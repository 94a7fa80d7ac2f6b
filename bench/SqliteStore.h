// The yardstick: the same rows and the same indexes in SQLite, stored the way the document
// stores them (key allocation, cable lookup, a duplicate check that finds the job's stored
// duplicates through the From/To index, then the rows), one transaction per test, in WAL mode;
// without a sync per test unless told (SetSynchronous).
#pragma once
#include <map>
#include <string>

#include "UploadShape.h"

struct sqlite3;
struct sqlite3_stmt;

class CSqliteStore {
public:
    ~CSqliteStore();
    // Creates the ten tables with their indexes (from the table schemas) in a new file.
    bool Create(const std::string& path);
    // Opens the file and reads its schema, as a first statement would.
    bool Open(const std::string& path);
    // Finalizes every statement, checkpoints the log into the file and closes: the work a
    // program's close leaves to SQLite.
    void Close();
    void Begin();
    void Commit();
    // A new job row; its key.
    std::string AddJob(const std::string& name, const std::string& parentKey);
    // One upload in its own transaction unless `inTransaction`; the test's key, "" for a
    // duplicate (a row of the same job and cable run with the same date, time and serial).
    std::string Store(UploadTest& upload, bool inTransaction);
    // What a grid refresh of the job reads: every test in From/To order with the texts its row
    // shows, its length and its cable's name, kept as the grid keeps its rows.
    ListedJob ListJob(const std::string& jobKey);
    // The job's tests stored whole (a Status other than unfinished).
    int FinishedTests(const std::string& jobKey);
    // What opening a folder reads for the job tree: every job, depth first from the root by
    // its Parent index, each asked whether it holds a test. The number of jobs that do.
    int ReadJobTree();
    // PRAGMA synchronous after Open: "FULL" syncs at every commit, the promise that a
    // transaction that returned is on the disk.
    void SetSynchronous(const std::string& level) { Exec(("PRAGMA synchronous=" + level).c_str()); }

private:
    // `sql` is a text that lives as long as the store (a literal or a kept string): statements
    // are found again by its address.
    sqlite3_stmt* Prepare(const char* sql);
    std::string NextKey(const char* table);
    void Exec(const char* sql);

    sqlite3* m_db = nullptr;
    std::map<const char*, sqlite3_stmt*> m_statements;  // prepared once, as a careful caller keeps them
    std::map<std::string, std::string> m_nextKeySql;
};
