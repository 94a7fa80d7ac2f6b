// The one writer of an export file: the file is created, or emptied when it exists, when the
// writer is made, and every byte goes through it. It is written in the code page given, byte
// for byte what the programs that read our exports have always read, as long as that code page
// holds every character; the first character it lacks stops the writing (Writing() turns
// false), and the export is then written again from its start in UTF-8 behind a byte-order
// mark (RestartInUnicode), which spreadsheets read as such: no character is ever lost or
// replaced. The first failure is kept; every write after it does nothing.
#pragma once
#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/Result.h"

class CExportFile {
public:
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

    CExportFile(const std::string& path, CodePage cp);
    ~CExportFile();
    CExportFile(const CExportFile&) = delete;
    CExportFile& operator=(const CExportFile&) = delete;

    // Appends the text; what is held is written out at each Flush and at Close.
    void Write(std::string_view utf8) { WriteEncoded(Encode(utf8)); }
    // The text in the file's encoding: a writer that measures its texts in the file's columns
    // encodes first and then writes the result as it is. A character the code page lacks
    // marks the file for writing again in UTF-8.
    std::string Encode(std::string_view utf8);
    void WriteEncoded(std::string_view bytes);
    // The columns an encoded text takes on a fixed-pitch screen or printer: in the code page
    // its bytes (a double-byte character is as wide as two), in UTF-8 its characters' widths.
    int Columns(std::string_view encoded) const;
    void Flush();
    // Writes what is held and closes the file; the first failure of the writer's life.
    Status Close();

    bool ok() const { return m_status.ok(); }
    const Status& status() const { return m_status; }
    // Nothing has failed, and every character so far was the code page's: a walk goes on.
    bool Writing() const { return ok() && !m_needsUnicode; }
    // A character the code page lacks was met: the export must start again in UTF-8.
    bool NeedsUnicode() const { return m_needsUnicode; }
    // Empties the file and starts it again in UTF-8, with the byte-order mark.
    void RestartInUnicode();
    bool Unicode() const { return m_unicode; }

private:
    std::string m_path;
    CodePage m_cp;
    bool m_unicode = false;
    bool m_needsUnicode = false;
    int m_fd = -1;
    std::string m_pending;  // encoded bytes not yet written
    Status m_status;
};
