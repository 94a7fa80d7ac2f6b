// Small helpers for tests: temporary folders, a scoped C locale switch, files as text.
#pragma once
#include <map>
#include <string>
#include <vector>

// Texts in order, as the tests compare lists of them.
using Strings = std::vector<std::string>;

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // The folder with a trailing "/".
    const std::string& Path() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + name; }

private:
    std::string m_path;
};

// Switches the C library's locale (LC_ALL) for the scope, as Qt does from the environment.
// Fails the current test when the locale is not installed: scripts/setup generates it.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::string m_saved;
};
inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

// `size` bytes of repeatable noise for a seed.
std::string RandomBytes(std::size_t size, unsigned seed);
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
// The source tree (for fixtures) and the build tree (for built language files).
std::string SourceDir();
std::string BinaryDir();
// Everything under a folder, for comparing it before and after: each path inside it (relative,
// "/"-separated) to a regular file's bytes, "<folder>", or "<link to TARGET>".
std::map<std::string, std::string> FolderSnapshot(const std::string& folder);
// The table, memo and index files directly in a folder, as FolderSnapshot gives them.
std::map<std::string, std::string> TableFilesSnapshot(const std::string& folder);
// Runs a shell command; returns its exit status and puts its standard output in `out`.
int RunCommand(const std::string& command, std::string* out = nullptr);
// The stored bytes of one field of each live row of a table (trailing blanks removed), as
// python3-dbf reads them; a failed read fails the current test and gives none.
std::vector<std::string> StoredFieldBytes(const std::string& dbfPath, const std::string& field);
// Each live test of a database folder with the rows that hang from it, as python3-dbf reads
// them: "From|To|TestDate|TestTime|Status|Result|Parent wiremaps/sub-tests/results", in file
// order (tests/support/dbf_whole_tests.py). A failed read fails the current test.
std::vector<std::string> StoredWholeTests(const std::string& folder);
// One page of a PDF file turned into pixels by pdftoppm at `dpi` (written to `stem`.ppm): the
// bytes are RGB, row by row from the top; empty when pdftoppm failed.
struct PdfPagePixels {
    int width = 0;
    int height = 0;
    std::string rgb;
    const unsigned char* At(int x, int y) const
    {
        return reinterpret_cast<const unsigned char*>(rgb.data()) + (static_cast<std::size_t>(y) * width + x) * 3;
    }
};
PdfPagePixels RenderPdfPage(const std::string& pdf, int page, int dpi, const std::string& stem);

// Today's local date as the tables store it, read from the clock when made (before the
// command) and again at End() (after it), so that a command running across midnight is
// checked against the day it began or the day it ended, never against the clock at the check.
// Written from the calendar here, not with the helpers under test.
class TodaySpan {
public:
    TodaySpan();
    // Closes the span: call it right after the command whose dates are checked.
    void End();
    // CCYYMMDD; a span not ended holds nothing.
    bool Holds(const std::string& ccyymmdd) const;
    // "DD-MMM-CCYY", the month as its English three letters.
    bool HoldsText(const std::string& text) const;

private:
    std::string m_first, m_last;  // CCYYMMDD when made and when ended
    std::string m_firstText, m_lastText;
};

// Sets (or with nullptr unsets) an environment variable for the scope, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_saved;
    bool m_wasSet = false;
};
