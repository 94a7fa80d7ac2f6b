// The document's job and test operations: add, edit, move and delete jobs and tests with
// their contents, and the lookups the grid and the reports share.
#include "core/TessaraDoc.h"

#include "core/TestCodeNames.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/DocTags.h"
#include "database/ErrorCodes.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "database/TableWalk.h"
#include "database/WholeTest.h"
#include "platform/Numbers.h"
#include "seams/IDocumentDialogs.h"
#include "seams/IDocumentViews.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

using namespace doc_tags;

namespace {

// Every row of `table` whose key in `tag` is exactly `key`, as the values of `field`, collected
// before anything is changed so that each is visited once.
std::vector<std::string> CollectByKey(CSchemaTable& table, TagHandle tag, const std::string& key, FieldHandle field)
{
    std::vector<std::string> out;
    for (CTableWalk row(table, tag, key); row.Valid(); row.Next()) {
        out.emplace_back();
        table.GetString(out.back(), field);
    }
    return out;
}


// Notes as the edit dialogs show them: a note that cannot be read is shown as such, in its
// place an empty edit.
void ShowNotes(const std::string& stored, std::string& shown, std::string& unreadable)
{
    if (IsUnreadableMemo(stored)) {
        shown.clear();
        unreadable = theGlobals.String(ids::kNoteUnreadable);
    } else {
        shown = Trim(stored);
    }
}

// The edited notes into the record: left empty, a note that cannot be read stays as stored.
void TakeNotes(const std::string& edited, std::string& stored)
{
    const std::string notes(Trim(edited));
    if (notes.empty() && IsUnreadableMemo(stored)) return;
    stored = notes;
}

}  // namespace

// --- jobs ------------------------------------------------------------------------------------

void CTessaraDoc::OnAddJob()
{
    std::string parentKey;
    if (!GetCurrentJobKey(parentKey)) {
        theGlobals.m_ErrorList.Report(mb::kIconStop,
                                      theGlobals.String(ids::kJobWriteFailed) + " : " + theGlobals.String(ids::kNoCurrentJob));
        return;
    }
    if (!m_pDialogs) return;
    JobDialogData dialog;
    dialog.title = theGlobals.String(ids::kAddJobTitle);
    dialog.codePage = m_Master.GetCodePage();
    if (!m_pDialogs->RunJobDialog(dialog, *this)) return;
    const std::string customer = dialog.hideCustomer ? std::string() : dialog.customerKey;
    AddJob(std::string(Trim(dialog.name)), std::string(Trim(dialog.notes)), "C", parentKey, customer, 0);
}

std::string CTessaraDoc::AddJob(const std::string& name, const std::string& notes, const std::string& type,
                                const std::string& parentKey, const std::string& customerKey, int pictureFlags)
{
    CMasterRecord job{};
    job[rec::MasParent] = parentKey;
    job[rec::MasCustomer] = customerKey;
    job[rec::MasName] = name;
    job[rec::MasType] = type;
    job[rec::MasNotes] = notes;
    const std::string key = SaveJob(job, "");

    // A job that was not written gets no node: a node without a key would stand for nothing.
    // The new node is the current node's last child, which takes the has-children mark.
    std::string currentKey;
    if (!key.empty() && m_pJobTree && m_pJobTree->GetCurrentJobKey(currentKey) &&
        m_pJobTree->InsertJob(currentKey, key, name, pictureFlags)) {
        if (m_pViews) m_pViews->JobAddedUnderCurrent();
        RefreshGrid();
    }
    return key;
}

void CTessaraDoc::AddJobUnderCurrent(const std::string& name, const std::string& type, int pictureFlags)
{
    std::string current;
    if (!GetCurrentJobKey(current)) return;
    m_Master.PushPosition();
    CMasterRecord job{};
    const bool found = m_Master.ReadNode(job, current);
    m_Master.PopPosition(true);
    if (found) AddJob(name, "", type, current, "", pictureFlags);
}

void CTessaraDoc::OnEditJob()
{
    std::string key;
    if (!GetCurrentJobKey(key)) {
        theGlobals.m_ErrorList.Report(mb::kIconStop,
                                      theGlobals.String(ids::kEditFailed) + " " + theGlobals.String(ids::kJobWriteFailed));
        return;
    }
    m_Master.PushPosition();
    CMasterRecord job{}, parent{};
    const bool found = m_Master.ReadNode(job, key);
    const bool parentExists = found && m_Master.ReadNode(parent, job[rec::MasParent]);
    m_Master.PopPosition(true);
    const std::string type(Trim(job[rec::MasType]));
    if (!found || type.empty() || type == "R" || type == "T" || !m_pDialogs) return;

    JobDialogData dialog;
    dialog.title = theGlobals.String(ids::kEditJobTitle);
    dialog.codePage = m_Master.GetCodePage();
    dialog.name = Trim(job[rec::MasName]);
    ShowNotes(job[rec::MasNotes], dialog.notes, dialog.unreadableNotes);
    if (parentExists) dialog.customerKey = job[rec::MasCustomer];
    if (!m_pDialogs->RunJobDialog(dialog, *this)) return;

    const std::string oldName(Trim(job[rec::MasName]));
    if (!dialog.hideCustomer) job[rec::MasCustomer] = dialog.customerKey;
    job[rec::MasName] = Trim(dialog.name);
    TakeNotes(dialog.notes, job[rec::MasNotes]);
    // A job that was not written keeps its old name in the tree too.
    if (SaveJob(job, key).empty()) return;
    if (job[rec::MasName] != oldName && m_pJobTree) {
        m_pJobTree->RenameCurrentJob(job[rec::MasName]);
        if (m_pViews) m_pViews->JobRenamed(key);
    }
}

std::optional<std::string> CTessaraDoc::ChooseCustomer(const std::string& customerKey)
{
    CustomerDialogData dialog;
    dialog.customerKey = Trim(customerKey);
    dialog.title = theGlobals.String(dialog.customerKey.empty() ? ids::kNewCustomerTitle : ids::kEditCustomerTitle);
    // Cancel is told apart from "no customer": the job keeps the customer it had.
    if (!m_pDialogs || !m_pDialogs->RunCustomerDialog(dialog, *this)) return std::nullopt;
    return dialog.customerKey;
}

bool CTessaraDoc::IsInSubtree(const std::string& key, const std::string& ancestorKey)
{
    // Walks up the Parent links. A damaged folder may hold a cycle: a key met twice ends the
    // walk, and the answer is then "inside", so that nothing is hung below such a chain.
    std::set<std::string> seen;
    std::string current = key;
    CMasterRecord job{};
    while (!current.empty()) {
        if (current == ancestorKey || !seen.insert(current).second) return true;
        if (!m_Master.ReadNode(job, current)) return false;
        current = job[rec::MasParent];
    }
    return false;
}

int CTessaraDoc::MoveJob(const std::string& key, const std::string& newParentKey)
{
    // A job moved below itself would cut its subtree off the tree for good.
    if (key.empty() || IsInSubtree(newParentKey, key)) return 1;
    CCommand command(*this);
    bool moved = false;
    if (CTableWalk job(m_Master, m_Master.KeyNoTag(), key); job.Valid()) {
        std::string today;
        TodayDate(today);
        m_Master.SetString(m_Master.Field("Parent"), newParentKey);
        m_Master.SetDate(m_Master.Field("DateMod"), today);
        moved = Unlock(m_Master, __LINE__);
    }
    if (moved) StampLastModified();
    return moved ? 0 : 1;
}

bool CTessaraDoc::DeleteJob(const std::string& key)
{
    CCommand command(*this);
    std::vector<std::string> path;
    return DeleteJobGuarded(key, path);
}

bool CTessaraDoc::DeleteJobGuarded(const std::string& key, std::vector<std::string>& path)
{
    if (!m_Master.FindByKey(key)) {
        StampLastModified();
        return true;  // nothing to delete
    }
    std::string type;
    m_Master.GetString(type, m_Master.Field("Type"));
    TrimString(type);
    StringId reason = 0;
    if (type.empty())
        reason = ids::kJobTypeBlank;
    else if (type == "R" || type == "T")
        reason = ids::kJobProtected;
    else if (type == "U")
        reason = ids::kJobSystem;
    if (reason != 0) {
        ShowStop(theGlobals.String(ids::kNotDeleted) + "\n" + theGlobals.String(reason));
        return false;
    }

    path.push_back(key);
    bool ok = true;

    // Child jobs, each attempted once. A child that is already being deleted further up means
    // the Parent links of the folder form a cycle: stop there instead of going round it.
    const FieldHandle keyField = m_Master.Field("KeyNo");
    for (const std::string& child : CollectByKey(m_Master, m_Master.ParentTag(), key, keyField)) {
        if (std::find(path.begin(), path.end(), child) != path.end()) {
            theGlobals.m_ErrorList.Add(ids::kNotDeleted, "%s: its jobs lead back to it (%s %d)", child.c_str(), kSource,
                                       __LINE__);
            theGlobals.m_ErrorList.Report(mb::kIconStop, theGlobals.String(ids::kNotDeleted));
            ok = false;
        } else if (!DeleteJobGuarded(child, path)) {
            ok = false;
        }
    }

    if (ok) {
        for (const std::string& test : CollectByKey(m_Tests, m_Tests.ParentTag(), key, m_Tests.Field("KeyNo"))) {
            if (!DeleteTest(test)) {
                theGlobals.m_ErrorList.Report(mb::kIconStop, theGlobals.String(ids::kNotDeleted));
                ok = false;
            }
        }
    }

    if (ok) {
        std::string message;
        CTableWalk job(m_Master, m_Master.KeyNoTag(), key);
        if (!job.Valid() || !m_Master.DeleteNode(message)) {
            theGlobals.m_ErrorList.Report(mb::kIconStop, message.empty() ? theGlobals.String(ids::kNotDeleted) : message);
            ok = false;
        }
    }
    path.pop_back();
    if (ok) StampLastModified();
    return ok;
}

int CTessaraDoc::CountJobTests(const std::string& jobKey)
{
    // The rows of one job lie together in the Parent tag.
    int count = 0;
    m_Tests.ForEachRowByKey(m_Tests.ParentTag(), jobKey, [&] { ++count; });
    return count;
}

// --- tests -----------------------------------------------------------------------------------

void CTessaraDoc::EditCurrentTest()
{
    std::string key;
    if (!GetCurrentTestKey(key)) return;
    CTestRecord test{};
    if (!m_Tests.ReadRecord(test, key)) {
        theGlobals.m_ErrorList.Report(mb::kIconStop,
                                      theGlobals.String(ids::kEditFailed) + " " + theGlobals.String(ids::kTestWriteFailed));
        return;
    }
    if (!m_pDialogs) return;
    TestDialogData dialog;
    dialog.title = theGlobals.String(ids::kEditTestTitle);
    dialog.codePage = m_Tests.GetCodePage();
    dialog.from = Trim(test[rec::TestFrom]);
    dialog.to = Trim(test[rec::TestTo]);
    ShowNotes(test[rec::TestNotes], dialog.notes, dialog.unreadableNotes);
    if (!m_pDialogs->RunTestDialog(dialog)) return;
    test[rec::TestFrom] = Trim(dialog.from);
    test[rec::TestTo] = Trim(dialog.to);
    TakeNotes(dialog.notes, test[rec::TestNotes]);
    // The grid shows the new labels only once they are stored.
    if (SaveTest(test, test[rec::TestKeyNo]).empty()) return;
    if (m_pViews) m_pViews->TestLabelsChanged(test[rec::TestFrom], test[rec::TestTo]);
}

bool CTessaraDoc::DeleteTest(const std::string& testKey)
{
    if (!m_Tests.FindByKey(testKey)) return true;  // a missing test is no failure
    CCommand command(*this);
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

bool CTessaraDoc::MarkTestUnfinished(const std::string& testKey)
{
    CTableWalk test(m_Tests, m_Tests.KeyNoTag(), testKey);
    if (!test.Valid()) return false;
    m_Tests.SetString(m_Tests.Field("Status"), kUnfinishedTestStatus);
    return Unlock(m_Tests, __LINE__) && FlushTables();
}

bool CTessaraDoc::DeleteTestContents(const std::string& testKey, std::string& failure)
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

bool CTessaraDoc::DeleteSubTestRow(const std::string& subTestKey, std::string& failure)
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

bool CTessaraDoc::DeleteSubTest(const std::string& subTestKey)
{
    CCommand command(*this);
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

std::string CTessaraDoc::GetTestTypeName(const std::string& code)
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

std::string CTessaraDoc::GetSubTestName(const std::string& code)
{
    if (std::optional<std::string> known = KnownSubTestName(code)) return *known;
    return GetTestTypeName(code);
}

double CTessaraDoc::GetTestLength(const std::string& testKey)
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
