/*
 * Builds the Tests table's fields and tags, turns bytes into hex for comparing, and runs the peer
 * readers as child programs. RunPeer starts one script per call and returns its output split into
 * lines, which ParseNtxDump turns into an NtxDump. CNtxWalker instead keeps one ntxwalk.py --serve
 * process alive over two pipes: Walk sends one file path per line and reads reply lines until
 * "end". A failing peer fails the test through gtest rather than through a return value.
 */
#include "XbaseTestSupport.h"

#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace xbase_test {

using xbase::FieldInfo;
using xbase::FieldType;

std::vector<FieldInfo> TestsFields()
{
    const FieldType C = FieldType::Character;
    return {
        {"KEYNO", C, 7},       {"PARENT", C, 7},      {"FROM", C, 32},      {"TO", C, 32},
        {"TYPE", C, 5},        {"TESTS", C, 40},      {"STATUS", C, 5},     {"RESULT", C, 5},
        {"TESTDATE", FieldType::Date, 8},             {"TESTTIME", C, 8},   {"OPERATOR", C, 32},
        {"COMPANY", C, 32},    {"CONTRACTOR", C, 32}, {"NESERIALNO", C, 16}, {"NEBATTVOLT", C, 5},
        {"FESERIALNO", C, 16}, {"FEBATTVOLT", C, 5},  {"CABLEKEY", C, 7},   {"NVP0", C, 5},
        {"NVP1", C, 5},        {"NVP2", C, 5},        {"NVP3", C, 5},       {"NOTES", FieldType::Memo, 10},
        {"CREATED", FieldType::Date, 8},              {"DATEMOD", FieldType::Date, 8},
        {"TESTERTYPE", C, 5},  {"MODELNUM", C, 5},    {"MODEL", C, 24},
    };
}

std::vector<xbase::TagInfo> TestsTags()
{
    return {{"Tests", "KEYNO", true}, {"Tests1", "PARENT", false}, {"Tests2", "UPPER(FROM) + UPPER(TO)", false}};
}

std::string Hex(std::string_view bytes)
{
    // Each byte becomes two lowercase digits, high nibble first, so "\xE9" gives "e9".
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::vector<std::string> RunPeer(const std::string& script, const std::string& file)
{
    const std::string path = SourceDir() + "/tests/platform/xbase/" + script;
    // The suffix picks the interpreter: ".pl" runs under perl, anything else under python3.
    const bool perl = script.size() > 3 && script.substr(script.size() - 3) == ".pl";
    // The Debian interpreters, where the peers are installed (not a user's own Python).
    const std::string command = std::string(perl ? "/usr/bin/perl " : "/usr/bin/python3 ") + "'" + path + "' '" + file + "' 2>&1";
    std::string out;
    // With 2>&1, the peer's error text is both shown in the failure message and returned among the
    // lines.
    const int rc = RunCommand(command, &out);
    EXPECT_EQ(rc, 0) << script << " failed (is it installed? run scripts/setup):\n" << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

NtxDump ParseNtxDump(const std::vector<std::string>& lines)
{
    NtxDump dump;
    for (const std::string& line : lines) {
        const auto tab = line.find('\t');
        // Lines without a tab carry nothing and are skipped.
        if (tab == std::string::npos) continue;
        const std::string head = line.substr(0, tab), rest = line.substr(tab + 1);
        // Known header words fill the header fields; any other head is taken as a hex key, with
        // the record number after the tab, kept in the order the reader printed them.
        if (head == "expr") dump.expression = rest;
        else if (head == "keysize") dump.keySize = std::stoi(rest);
        else if (head == "unique") dump.unique = rest == "1";
        else if (head == "depth") dump.depth = std::stoi(rest);
        else dump.keys.emplace_back(head, static_cast<unsigned>(std::stoul(rest)));
    }
    return dump;
}

CNtxWalker::CNtxWalker()
{
    int toWalker[2], fromWalker[2];
    // If a pipe fails, both streams stay null, so Walk returns an empty dump at once.
    if (::pipe(toWalker) != 0 || ::pipe(fromWalker) != 0) {
        ADD_FAILURE() << "no pipes for the walker";
        return;
    }
    const std::string script = SourceDir() + "/tests/platform/xbase/ntxwalk.py";
    m_pid = ::fork();
    // The child wires its stdin and stdout to the pipes, closes the parent's ends and exits with
    // 127 if exec fails.
    if (m_pid == 0) {
        ::dup2(toWalker[0], 0);
        ::dup2(fromWalker[1], 1);
        ::close(toWalker[1]);
        ::close(fromWalker[0]);
        ::execl("/usr/bin/python3", "python3", script.c_str(), "--serve", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toWalker[0]);
    ::close(fromWalker[1]);
    // The parent closed the child's ends first, so reading sees EOF once the walker exits.
    m_toWalker = ::fdopen(toWalker[1], "w");
    m_fromWalker = ::fdopen(fromWalker[0], "r");
}

CNtxWalker::~CNtxWalker()
{
    // Closing its input first lets the walker end, so the waitpid below does not wait forever.
    if (m_toWalker) std::fclose(m_toWalker);  // the walker ends at the end of its input
    if (m_fromWalker) std::fclose(m_fromWalker);
    if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
}

NtxDump CNtxWalker::Walk(const std::string& file)
{
    std::vector<std::string> lines;
    if (!m_toWalker || !m_fromWalker) return {};
    std::fprintf(m_toWalker, "%s\n", file.c_str());
    // The flush is needed so the walker sees the request before this side blocks on its reply.
    std::fflush(m_toWalker);
    std::string line;
    for (int c; (c = std::fgetc(m_fromWalker)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        // "end" closes one reply; error lines fail the test but are still kept.
        if (line == "end") return ParseNtxDump(lines);
        if (line.rfind("error\t", 0) == 0) ADD_FAILURE() << "ntxwalk: " << file << ": " << line.substr(6);
        lines.push_back(std::move(line));
        line.clear();
    }
    // EOF before "end" means the walker has exited.
    ADD_FAILURE() << "ntxwalk.py --serve stopped (is python3 installed? run scripts/setup)";
    return {};
}

}  // namespace xbase_test
