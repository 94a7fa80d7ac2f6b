// Shared pieces of the engine's tests: the shape of the Tests table, and the independent peers
// (python3-dbf, Perl XBase and XBase::Index, the NTX walker) run as programs.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xbase/Types.h"

namespace xbase_test {

// The Tests table: 28 fields, two of them dates and one a memo.
std::vector<xbase::FieldInfo> TestsFields();
// Its three tags: Tests (KEYNO, unique), Tests1 (PARENT), Tests2 (UPPER(FROM) + UPPER(TO)).
std::vector<xbase::TagInfo> TestsTags();

std::string Hex(std::string_view bytes);

// Runs a peer script from tests/platform/xbase/ on a file; fails the test (not skips) when the
// peer is missing or reports an error. Returns its output lines.
std::vector<std::string> RunPeer(const std::string& script, const std::string& file);

// Output of an NTX reader: header lines, then (hex key, record number) in index order.
struct NtxDump {
    std::string expression;
    int keySize = 0;
    bool unique = false;
    int depth = 0;  // levels of the tree (the walker tells; Perl's reader does not)
    std::vector<std::pair<std::string, unsigned>> keys;
};
NtxDump ParseNtxDump(const std::vector<std::string>& lines);

// The NTX walker kept running (ntxwalk.py --serve), to walk the files after every step of a
// long test without starting a process each time. A walker that cannot start, or a file it
// finds damaged, fails the test.
class CNtxWalker {
public:
    CNtxWalker();
    ~CNtxWalker();
    CNtxWalker(const CNtxWalker&) = delete;
    CNtxWalker& operator=(const CNtxWalker&) = delete;
    NtxDump Walk(const std::string& file);

private:
    int m_pid = -1;
    std::FILE* m_toWalker = nullptr;
    std::FILE* m_fromWalker = nullptr;
};

}  // namespace xbase_test
