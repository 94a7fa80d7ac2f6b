// The yardstick: the same rows and the same indexes in SQLite, stored the way the document
// stores them (key allocation, cable lookup, duplicate check, then the rows), one transaction
// per test and no sync per test.
#pragma once
#include <string>

#include "UploadShape.h"

struct sqlite3;
struct sqlite3_stmt;

class CSqliteStore {
public:
    ~CSqliteStore();
    // Creates the ten tables with their indexes (from the table schemas) in a new file.
    bool Create(const std::string& path);
    bool Open(const std::string& path);
    void Close();
    void Begin();
    void Commit();
    // A new job row; its key.
    std::string AddJob(const std::string& name, const std::string& parentKey);
    // One upload in its own transaction unless `inTransaction`; the test's key, "" for a duplicate.
    std::string Store(UploadTest& upload, bool inTransaction);
    // What a grid refresh of the job reads: the count, every test in From/To order and the
    // length of each. The number of tests listed.
    int ListJob(const std::string& jobKey);

private:
    sqlite3_stmt* Prepare(const char* sql);
    std::string NextKey(const char* table);
    void Exec(const char* sql);

    sqlite3* m_db = nullptr;
};
