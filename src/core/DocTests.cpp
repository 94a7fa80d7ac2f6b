#include "core/DocTests.h"

#include <algorithm>

#include "core/DocMessages.h"
#include "core/DocRowWriter.h"
#include "core/DocTables.h"
#include "core/DocTags.h"
#include "core/TessaraDoc.h"
#include "core/TestCodeNames.h"
#include "database/ErrorCodes.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/TableWalk.h"
#include "platform/Durability.h"
#include "platform/Numbers.h"
#include "platform/TextTrim.h"
#include "seams/IDocumentDialogs.h"
#include "seams/IDocumentViews.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

using namespace doc_tags;

CDocTests::CDocTests(CTessaraDoc& doc, CDocTables& tables, CDocRowWriter& writer)
    : m_doc(doc), m_tables(tables), m_writer(writer), m_Tests(tables.Get<UTests>()),
      m_SubTests(tables.Get<USubTests>()), m_Wiremap(tables.Get<UWiremap>()), m_Results(tables.Get<UResults>())
{
}

void CDocTests::EditCurrentTest()
{
    std::string key;
    if (!m_doc.Views().GetCurrentTestKey(key)) return;
    CTestRecord test{};
    if (!m_Tests.ReadRecord(test, key)) {
        theGlobals.m_ErrorList.Report(mb::kIconStop,
                                      theGlobals.String(ids::kEditFailed) + " " + theGlobals.String(ids::kTestWriteFailed));
        return;
    }
    if (!m_doc.GetDialogs()) return;
    TestDialogData dialog;
    dialog.title = theGlobals.String(ids::kEditTestTitle);
    dialog.codePage = m_Tests.GetCodePage();
    dialog.from = Trim(test[rec::TestFrom]);
    dialog.to = Trim(test[rec::TestTo]);
    ShowNotes(test[rec::TestNotes], dialog.notes, dialog.unreadableNotes);
    // The dialog stays until the labels are on the disk and in the grid.
    (void)m_doc.GetDialogs()->RunTestDialog(dialog, [&](const TestDialogData& edited) {
        test[rec::TestFrom] = Trim(edited.from);
        test[rec::TestTo] = Trim(edited.to);
        TakeNotes(edited.notes, test[rec::TestNotes]);
        // The grid shows the new labels only once they are stored.
        if (SaveTest(test, test[rec::TestKeyNo]).empty()) return;
        if (IDocumentViews* views = m_doc.Views().GetViews())
            views->TestLabelsChanged(test[rec::TestFrom], test[rec::TestTo]);
    });
}

bool CDocTests::DeleteTest(const std::string& testKey)
{
    if (!m_Tests.FindByKey(testKey)) return true;  // a missing test is no failure
    // A Status still held for it is let go: it must land neither on the test a failed deletion
    // leaves unfinished, nor on a later test given its key after a pack.
    m_held.erase(testKey);
    m_storedByCommand.erase(testKey);
    CDocCommand command(m_doc);
    std::string failure;
    // The row says unfinished before its rows go: a deletion cut off in between leaves a test
    // that shows as unfinished, never one that looks complete without its measurements.
    bool ok = MarkTestUnfinished(testKey) && DeleteTestContents(testKey, failure);
    if (ok) {
        CTableWalk test(m_Tests, m_Tests.KeyNoTag(), testKey);
        ok = test.Valid() && m_Tests.DeleteRecord(failure);
        if (!ok) theGlobals.m_ErrorList.Report(mb::kIconStop, failure);
    }
    if (!ok) {
        BeepForFlags(theGlobals.m_pUserInterface, mb::kIconStop);
        ShowStop(failure.empty() ? theGlobals.String(ids::kNotDeleted) : failure);
    }
    return ok;
}

bool CDocTests::MarkTestUnfinished(const std::string& testKey)
{
    CTableWalk test(m_Tests, m_Tests.KeyNoTag(), testKey);
    if (!test.Valid()) return false;
    m_Tests.SetString(m_Tests.Field("Status"), kUnfinishedTestStatus);
    return m_writer.Unlock(m_Tests, __LINE__) && m_doc.Durability().FlushTables();
}

bool CDocTests::DeleteTestContents(const std::string& testKey, std::string& failure)
{
    // Every Wiremap row of the test (there is one). A deleted row keeps its place in the tag,
    // so the walk goes on past it.
    for (CTableWalk wire(m_Wiremap, m_Wiremap.ParentTag(), testKey); wire.Valid(); wire.Next()) {
        if (!m_Wiremap.DeleteRecord(failure)) {
            theGlobals.m_ErrorList.Report(mb::kIconStop, failure);
            return false;
        }
    }
    // Sub-tests by their Parent (their KeyNo tag accepts repeated keys, so a key alone might
    // name another test's row).
    const FieldHandle subKey = m_SubTests.Field("KeyNo");
    for (CTableWalk sub(m_SubTests, m_SubTests.ParentTag(), testKey); sub.Valid(); sub.Next()) {
        std::string key;
        m_SubTests.GetString(key, subKey);
        if (!DeleteSubTestRow(key, failure)) return false;
    }
    return true;
}

bool CDocTests::DeleteSubTestRow(const std::string& subTestKey, std::string& failure)
{
    // The SubTests table stands on the row; deleting its results leaves it there.
    for (CTableWalk result(m_Results, m_Results.ParentTag(), subTestKey); result.Valid(); result.Next()) {
        if (!m_Results.DeleteRecord(failure)) {
            theGlobals.m_ErrorList.Report(mb::kIconStop, failure);
            return false;
        }
    }
    if (!m_SubTests.DeleteRecord(failure)) {
        theGlobals.m_ErrorList.Report(mb::kIconStop, failure);
        return false;
    }
    return true;
}

bool CDocTests::DeleteSubTest(const std::string& subTestKey)
{
    CDocCommand command(m_doc);
    std::string failure;
    bool ok = true;
    if (CTableWalk sub(m_SubTests, m_SubTests.KeyNoTag(), subTestKey); sub.Valid())
        ok = DeleteSubTestRow(subTestKey, failure);
    if (!ok) {
        BeepForFlags(theGlobals.m_pUserInterface, mb::kIconStop);
        ShowStop(failure.empty() ? theGlobals.String(ids::kNotDeleted) : failure);
    }
    return ok;
}

std::string CDocTests::GetTestTypeName(const std::string& code)
{
    if (std::optional<std::string> known = KnownTestTypeName(code)) return *known;
    // Any other code: the name of the first sub-test of the test the Tests table stands on.
    std::string testKey, name;
    m_Tests.GetString(testKey, m_Tests.Field("KeyNo"));
    if (CTableWalk sub(m_SubTests, m_SubTests.ParentTag(), testKey); sub.Valid())
        m_SubTests.GetString(name, m_SubTests.Field("Name"));
    if (name.empty()) name = theGlobals.String(ids::kNoSubTestName);
    return std::string(Trim(name, TrimEnd::Right));
}

std::string CDocTests::GetSubTestName(const std::string& code)
{
    if (std::optional<std::string> known = KnownSubTestName(code)) return *known;
    return GetTestTypeName(code);
}

double CDocTests::GetTestLength(const std::string& testKey)
{
    double smallest = 15000.0;
    bool found = false;
    const std::string lengthName = theGlobals.String(ids::kLengthSubTest);

    // The grid asks this of every test it lists: the rows are gone to by number from the tags,
    // not stepped through the trees.
    std::vector<std::string> lengthSubTests;
    const FieldHandle subName = m_SubTests.Field("Name"), subKey = m_SubTests.Field("KeyNo");
    const std::string storedName = m_SubTests.StoredKey(lengthName);
    m_SubTests.ForEachRowByKey(m_SubTests.ParentTag(), testKey, [&] {
        if (m_SubTests.StoredText(subName) != storedName) return;
        lengthSubTests.emplace_back();
        m_SubTests.GetString(lengthSubTests.back(), subKey);
    });
    const FieldHandle value = m_Results.Field("ColData1");
    std::string text;
    for (const std::string& sub : lengthSubTests) {
        m_Results.ForEachRowByKey(m_Results.ParentTag(), sub, [&] {
            m_Results.GetString(text, value);
            found = true;
            smallest = std::min(smallest, ParseDoubleLoose(text));
        });
    }
    return found ? smallest : -1.0;
}

void CDocTests::FinishTestWhenDurable(const CTestRecord& rec, const std::string& key)
{
    m_held[key] = {rec[rec::TestStatus], rec[rec::TestResult]};
    durability::Hold(&m_doc, m_Tests.FilePath(), [this, key] { return FinishTest(key); });
}

Status CDocTests::FinishTest(const std::string& key)
{
    const auto held = m_held.find(key);
    if (held == m_held.end()) return {};  // deleted, or stored anew, since
    // The table layer pushes what it meets; a failure is told by the done point, once.
    const std::string what = "the Status of test " + key + " was not written";
    std::string cause;
    const bool done = theGlobals.m_ErrorList.Aside(
        what,
        [&] {
            CTableWalk row(m_Tests, m_Tests.KeyNoTag(), key);
            if (!row.Valid()) return row.status() == 0;  // gone since: nothing to finish
            // The row as it stands now: a move, a label edit made since stay.
            return m_Tests.SetString(m_Tests.Field("Status"), held->second.status) == 0 &&
                   m_Tests.SetString(m_Tests.Field("Result"), held->second.result) == 0 &&
                   m_Tests.Unlock() == 0;
        },
        cause);
    if (done) {
        m_held.erase(held);
        return {};
    }
    return Status::Io(cause.empty() ? what : what + ": " + cause);
}

void CDocTests::LetGoHeld()
{
    durability::DropHeld(&m_doc);
    m_held.clear();
    m_storedByCommand.clear();
}
