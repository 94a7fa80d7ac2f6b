// The one writer of an export file: the file is created, or emptied when it exists, when the
// writer is made, and every byte goes through Write, which turns the program's UTF-8 into the
// export's code page. A character the code page cannot hold is written as "?" and counted, so
// that the user can be told. The first failure is kept; every write after it does nothing.
#pragma once
#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/Result.h"

class CExportFile {
public:
    CExportFile(const std::string& path, CodePage cp);
    ~CExportFile();
    CExportFile(const CExportFile&) = delete;
    CExportFile& operator=(const CExportFile&) = delete;

    // Appends the text; what is held is written out at each Flush and at Close.
    void Write(std::string_view utf8) { WriteEncoded(Encode(utf8)); }
    // The text in the file's code page, counting what it replaced: a writer that measures its
    // texts in the file's bytes converts first and then writes the bytes as they are.
    std::string Encode(std::string_view utf8);
    void WriteEncoded(std::string_view bytes);
    void Flush();
    // Writes what is held and closes the file; the first failure of the writer's life.
    Status Close();

    bool ok() const { return m_status.ok(); }
    const Status& status() const { return m_status; }
    // Characters written as "?" because the code page lacks them.
    int Replaced() const { return m_replaced; }

private:
    std::string m_path;
    CodePage m_cp;
    int m_fd = -1;
    std::string m_pending;  // converted bytes not yet written
    int m_replaced = 0;
    Status m_status;
};
