// The program's own clipboard of whole tests (not the desktop's): a copy reads the grid's
// tests out of the open database into memory, each with its cable, wiremap, sub-tests and
// their results; a paste writes them as new tests into the tree's current job. A cut is a
// complete copy followed by the grid's deletion for good. One clipboard serves the whole
// run and outlives the open folder, so a copy made in one database pastes into another.
//
// Everything runs on the UI thread against the document it is handed: its tables, its row
// writers, the grid's rows and selection, the grid pane and the host's progress windows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "database/WholeTest.h"

class CErrorList;
class CTessaraDoc;
class IGridPane;
class IProgramServices;

class CTestClipboard {
public:
    // `program` outlives the clipboard.
    explicit CTestClipboard(IProgramServices& program) : m_program(program) {}

    // Empties the clipboard and copies the grid's selected rows, from the last to the first,
    // under a progress window; with none selected, the current row. True when every wanted
    // test was copied: false when nothing was wanted, on Cancel (what was read stays) and on
    // a failure (the clipboard is then empty). The memory status is logged around it.
    bool Copy(CTessaraDoc& doc);
    // A copy; only a complete one then deletes the copied tests for good through the grid,
    // whatever the wastebasket options (nothing deleted without a grid). Answers the copy's
    // result.
    bool Cut(CTessaraDoc& doc, IGridPane* grid);
    // Pastes into the tree's current job; false (and nothing happens) without tests held.
    // True when a test was written and the paste was not cancelled. The tests written and
    // those found already stored leave the clipboard; the others stay for another paste.
    bool Paste(CTessaraDoc& doc);
    void Clear() { m_tests.clear(); }

    // Whether a paste has something to write (the commands' enable rule).
    bool HasTests() const { return m_bHasContent && !m_tests.empty(); }
    const std::vector<WholeTest>& Tests() const { return m_tests; }

private:
    enum class Pasted { Written, Duplicate, Failed };
    bool PasteInto(CTessaraDoc& doc);
    Pasted PasteOne(CTessaraDoc& doc, const std::string& jobKey, const WholeTest& test);
    // Reads the test of `key` onto the end of the clipboard. After a failure, which has been
    // shown, the clipboard is empty.
    TestRead Append(CTessaraDoc& doc, const std::string& key);

    IProgramServices& m_program;
    bool m_bHasContent = false;  // set by every copy; nothing sets it back
    std::vector<WholeTest> m_tests;  // in copy order
};

// Appends the title and then the memory this process and the system can still use to the
// error log, one record each, as three "Available ..." lines.
void LogMemoryStatus(CErrorList& log, const std::string& title);
