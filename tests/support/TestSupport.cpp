/*
 * Scoped helpers that undo their effect when destroyed: temporary folders, the locale and
 * environment variables. Also file and folder snapshots for comparing what a command wrote, a
 * shell command runner, and readers that go through outside tools (pdftoppm for page pixels,
 * Python scripts for stored table contents). TodaySpan brackets a command with two readings of the
 * local date so that a check also passes across midnight.
 */
#include "support/TestSupport.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <strings.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "korv-test-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer in place and creates the folder. On failure
    // m_path stays empty, so the destructor removes nothing.
    char* made = ::mkdtemp(pattern.data());
    if (!made) {
        ADD_FAILURE() << "cannot make a temporary folder";
        return;
    }
    m_path = std::string(made) + "/";
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

ScopedLocale::ScopedLocale(const char* name)
{
    // A null name only reads the current locale, so this saves it before the change; a null answer
    // falls back to "C".
    const char* current = std::setlocale(LC_ALL, nullptr);
    m_saved = current ? current : "C";
    // A missing locale fails the test but leaves the process locale as it was.
    if (!std::setlocale(LC_ALL, name)) ADD_FAILURE() << "locale " << name << " is not installed; run scripts/setup";
}

ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // A missing file yields an empty string rather than an error.
    ss << in.rdbuf();
    return ss.str();
}

void WriteFileText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string SourceDir()
{
    const char* dir = std::getenv("KORV_SOURCE_DIR");
    return dir ? dir : ".";
}

std::string BinaryDir()
{
    const char* dir = std::getenv("KORV_BINARY_DIR");
    return dir ? dir : ".";
}

std::map<std::string, std::string> FolderSnapshot(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    std::error_code ec;
    // Iteration stops at the first error, which is reported after the loop. Keys are generic paths
    // relative to `folder`, so they use "/".
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = fs::relative(it->path(), folder, ec).generic_string();
        // Links are tested first because is_directory and is_regular_file follow a link to its
        // target.
        if (it->is_symlink()) files[name] = "<link to " + fs::read_symlink(it->path(), ec).string() + ">";
        else if (it->is_directory()) files[name] = "<folder>";
        else if (!it->is_regular_file()) files[name] = "<not a file>";  // a pipe is never opened
        else files[name] = ReadFileText(it->path().string());
    }
    if (ec) ADD_FAILURE() << folder << ": " << ec.message();
    return files;
}

std::map<std::string, std::string> TableFilesSnapshot(const std::string& folder)
{
    std::map<std::string, std::string> files = FolderSnapshot(folder);
    std::erase_if(files, [](const auto& file) {
        const std::size_t dot = file.first.find_last_of('.');
        const std::string ext = dot == std::string::npos ? "" : file.first.substr(dot + 1);
        // Keeps only top-level files ending in dbf, dbt or ntx, in any case: "TESTS.DBF" stays,
        // while "old/TESTS.DBF" and "notes.txt" go.
        return file.first.find('/') != std::string::npos ||
               (strcasecmp(ext.c_str(), "dbf") != 0 && strcasecmp(ext.c_str(), "dbt") != 0 && strcasecmp(ext.c_str(), "ntx") != 0);
    });
    return files;
}

int RunCommand(const std::string& command, std::string* out)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
    int status = ::pclose(pipe);
    if (out) *out = text;
    // The exit code of a normally ended command, or -1 when popen failed or the command did not
    // exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    // Whether the variable existed is kept apart from its value, so the destructor can unset one
    // that was not there before.
    if (const char* old = std::getenv(name)) {
        m_wasSet = true;
        m_saved = old;
    }
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_wasSet)
        ::setenv(m_name.c_str(), m_saved.c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string out(size, '\0');
    // The same seed always gives the same bytes; each byte is the low eight bits of one mt19937
    // draw.
    for (char& c : out) c = static_cast<char>(gen() & 0xFF);
    return out;
}

namespace {

// The local date now, as CCYYMMDD and as "DD-MMM-CCYY".
std::pair<std::string, std::string> LocalDateNow()
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32], text[32];
    std::snprintf(date, sizeof date, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // tm_mon counts from 0, so it indexes kMonths directly.
    std::snprintf(text, sizeof text, "%02d-%s-%04d", local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900);
    return {date, text};
}

}  // namespace

TodaySpan::TodaySpan()
{
    // The first reading is taken here and End takes the second after the command. Holds accepts
    // either date, so a command that crosses midnight still matches.
    std::tie(m_first, m_firstText) = LocalDateNow();
}

void TodaySpan::End()
{
    std::tie(m_last, m_lastText) = LocalDateNow();
}

bool TodaySpan::Holds(const std::string& ccyymmdd) const
{
    // Without End the check fails the test and answers false.
    EXPECT_FALSE(m_last.empty()) << "the span was not ended after the command";
    return !m_last.empty() && (ccyymmdd == m_first || ccyymmdd == m_last);
}

bool TodaySpan::HoldsText(const std::string& text) const
{
    EXPECT_FALSE(m_last.empty()) << "the span was not ended after the command";
    return !m_last.empty() && (text == m_firstText || text == m_lastText);
}

PdfPagePixels RenderPdfPage(const std::string& pdf, int page, int dpi, const std::string& stem)
{
    const std::string n = std::to_string(page);
    PdfPagePixels pixels;
    // -singlefile makes pdftoppm write "<stem>.ppm" with no page suffix; a failing command returns
    // the empty `pixels`.
    if (RunCommand("pdftoppm -r " + std::to_string(dpi) + " -f " + n + " -l " + n + " -singlefile " + pdf + " " + stem) != 0)
        return pixels;
    std::ifstream in(stem + ".ppm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> pixels.width >> pixels.height >> maxValue;
    // Skips the single whitespace byte between the header and the pixel data.
    in.get();
    pixels.rgb.assign(std::istreambuf_iterator<char>(in), {});
    // Only a P6 file with exactly three bytes per pixel is accepted; anything else gives empty
    // pixels.
    if (magic != "P6" || pixels.rgb.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 3) return {};
    return pixels;
}

std::vector<std::string> StoredWholeTests(const std::string& folder)
{
    std::string out;
    const int status =
        RunCommand("/usr/bin/python3 " + SourceDir() + "/tests/support/dbf_whole_tests.py '" + folder + "' 2>&1", &out);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> tests;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) tests.push_back(line);
    return tests;
}

std::vector<std::string> StoredFieldBytes(const std::string& dbfPath, const std::string& field)
{
    std::string out;
    const int status =
        RunCommand("/usr/bin/python3 " + SourceDir() + "/tests/support/dbf_field_bytes.py '" + dbfPath + "' " + field, &out);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> rows;
    std::istringstream lines(out);
    // Each line is hex, two digits per byte, so "4142" gives "AB"; an odd last digit is dropped.
    for (std::string hex; std::getline(lines, hex);) {
        std::string bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        rows.push_back(bytes);
    }
    return rows;
}
