// The document's job and test operations: add, edit, move and delete jobs and tests with
// their contents, and the lookups the grid and the reports share.
#include "core/TessaraDoc.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/DocTags.h"
#include "database/ErrorCodes.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "platform/Numbers.h"
#include "seams/IDocumentDialogs.h"
#include "seams/IGridPane.h"
#include "seams/ITreePane.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

using namespace doc_tags;

namespace {

std::string Trimmed(std::string s)
{
    TrimString(s);
    return s;
}

// Every row of `table` whose key in the selected tag is exactly `key`, as the values of
// `field`, collected before anything is changed so that each is visited once.
std::vector<std::string> CollectByKey(CSchemaTable& table, const std::string& key, FieldHandle keyField,
                                      FieldHandle field)
{
    std::vector<std::string> out;
    if (key.empty() || !table.Seek(key)) return out;
    for (;;) {
        std::string rowKey, value;
        table.GetString(rowKey, keyField);
        if (rowKey != key) break;
        table.GetString(value, field);
        out.push_back(value);
        if (table.Skip(1) != 0) break;
    }
    return out;
}

// Test-type and sub-test names of the measurement codes.
struct CodeNames {
    StringId typeName;
    StringId subTestName;
};
const std::map<std::string, CodeNames, std::less<>> kCodeNames = {
    {"AU", {207, 207}}, {"W", {405, 3}},   {"R", {209, 12}},  {"L", {208, 4}},   {"C", {210, 9}},
    {"N", {211, 1}},    {"FE", {218, 17}}, {"T", {212, 5}},   {"AC", {213, 16}}, {"RL", {214, 2}},
    {"IM", {486, 7}},   {"D", {216, 11}},  {"H", {217, 18}},  {"PA", {463, 19}}, {"PF", {469, 21}},
    {"PN", {464, 20}},  {"V", {228, 15}},  {"B", {522, 13}},  {"G", {531, 14}},  {"FI", {563, 22}},
};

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
    if (!m_pDialogs->RunJobDialog(dialog, *this)) return;
    const std::string customer = dialog.hideCustomer ? std::string() : dialog.customerKey;
    AddJob(Trimmed(dialog.name), Trimmed(dialog.notes), "C", parentKey, customer, 0);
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
        if (m_pTreePane) m_pTreePane->ExpandRoot();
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
    const std::string type = Trimmed(job[rec::MasType]);
    if (!found || type.empty() || type == "R" || type == "T" || !m_pDialogs) return;

    JobDialogData dialog;
    dialog.title = theGlobals.String(ids::kEditJobTitle);
    dialog.name = Trimmed(job[rec::MasName]);
    dialog.notes = Trimmed(job[rec::MasNotes]);
    if (parentExists) dialog.customerKey = job[rec::MasCustomer];
    if (!m_pDialogs->RunJobDialog(dialog, *this)) return;

    const std::string oldName = Trimmed(job[rec::MasName]);
    if (!dialog.hideCustomer) job[rec::MasCustomer] = dialog.customerKey;
    job[rec::MasName] = Trimmed(dialog.name);
    job[rec::MasNotes] = Trimmed(dialog.notes);
    SaveJob(job, key);
    if (job[rec::MasName] != oldName && m_pJobTree) {
        m_pJobTree->RenameCurrentJob(job[rec::MasName]);
        if (m_pTreePane) m_pTreePane->ExpandJob(key, false);
    }
}

std::string CTessaraDoc::ChooseCustomer(const std::string& customerKey)
{
    CustomerDialogData dialog;
    dialog.customerKey = Trimmed(customerKey);
    dialog.title = theGlobals.String(dialog.customerKey.empty() ? ids::kNewCustomerTitle : ids::kEditCustomerTitle);
    if (!m_pDialogs || !m_pDialogs->RunCustomerDialog(dialog, *this)) return {};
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
    const TagHandle saved = m_Master.GetSelectedTag();
    // A job moved below itself would cut its subtree off the tree for good.
    if (key.empty() || IsInSubtree(newParentKey, key)) {
        m_Master.SelectTag(saved);
        return 1;
    }
    m_Master.SelectTag(m_Master.Tag(kMasterKeyNo));
    bool moved = m_Master.SeekExact(key);
    if (moved) {
        std::string today;
        TodayDate(today);
        m_Master.SetString(m_Master.Field("Parent"), newParentKey);
        m_Master.SetDate(m_Master.Field("DateMod"), today);
        moved = Unlock(m_Master, __LINE__);
    }
    m_Master.SelectTag(saved);
    if (moved) StampLastModified();
    return moved ? 0 : 1;
}

bool CTessaraDoc::DeleteJob(const std::string& key)
{
    std::vector<std::string> path;
    return DeleteJobGuarded(key, path);
}

bool CTessaraDoc::DeleteJobGuarded(const std::string& key, std::vector<std::string>& path)
{
    const TagHandle saved = m_Master.GetSelectedTag();
    m_Master.SelectTag(m_Master.Tag(kMasterKeyNo));
    const FieldHandle keyField = m_Master.Field("KeyNo");
    if (!m_Master.SeekExact(key)) {
        m_Master.SelectTag(saved);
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
        m_Master.SelectTag(saved);
        return false;
    }

    path.push_back(key);
    bool ok = true;

    // Child jobs, each attempted once. A child that is already being deleted further up means
    // the Parent links of the folder form a cycle: stop there instead of going round it.
    m_Master.PushPosition();
    m_Master.SelectTag(m_Master.Tag(kMasterParent));
    const std::vector<std::string> children = CollectByKey(m_Master, key, m_Master.Field("Parent"), keyField);
    for (const std::string& child : children) {
        if (std::find(path.begin(), path.end(), child) != path.end()) {
            theGlobals.m_ErrorList.Add(ids::kNotDeleted, "%s: its jobs lead back to it (%s %d)", child.c_str(), kSource,
                                       __LINE__);
            theGlobals.m_ErrorList.Report(mb::kIconStop, theGlobals.String(ids::kNotDeleted));
            ok = false;
        } else if (!DeleteJobGuarded(child, path)) {
            ok = false;
        }
    }
    m_Master.SelectTag(m_Master.Tag(kMasterKeyNo));
    m_Master.PopPosition(true);

    if (ok) {
        const TagHandle savedTests = m_Tests.GetSelectedTag();
        m_Tests.SelectTag(m_Tests.Tag(kTestsParent));
        const std::vector<std::string> tests =
            CollectByKey(m_Tests, key, m_Tests.Field("Parent"), m_Tests.Field("KeyNo"));
        m_Tests.SelectTag(savedTests);
        for (const std::string& test : tests) {
            if (!DeleteTest(test)) {
                theGlobals.m_ErrorList.Report(mb::kIconStop, theGlobals.String(ids::kNotDeleted));
                ok = false;
            }
        }
    }

    if (ok) {
        std::string message;
        m_Master.SelectTag(m_Master.Tag(kMasterKeyNo));
        if (!m_Master.Seek(key) || !m_Master.DeleteNode(message)) {
            theGlobals.m_ErrorList.Report(mb::kIconStop, message.empty() ? theGlobals.String(ids::kNotDeleted) : message);
            ok = false;
        }
    }
    path.pop_back();
    m_Master.SelectTag(saved);
    if (ok) StampLastModified();
    return ok;
}

int CTessaraDoc::CountJobTests(const std::string& jobKey)
{
    m_Tests.SelectTag(m_Tests.Tag(kTestsParent));
    if (jobKey.empty() || !m_Tests.Seek(jobKey)) return 0;
    m_Tests.SelectTag(m_Tests.Tag(kTestsFromTo));
    int count = 0;
    if (m_Tests.SetFilter("Parent", jobKey) == 0 && m_Tests.First() == 0) {
        count = 1;
        while (m_Tests.Skip(1) == 0) ++count;
    }
    m_Tests.ClearFilter();
    m_Tests.SelectTag(m_Tests.Tag(kTestsParent));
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
    dialog.from = Trimmed(test[rec::TestFrom]);
    dialog.to = Trimmed(test[rec::TestTo]);
    dialog.notes = Trimmed(test[rec::TestNotes]);
    if (!m_pDialogs->RunTestDialog(dialog)) return;
    test[rec::TestFrom] = Trimmed(dialog.from);
    test[rec::TestTo] = Trimmed(dialog.to);
    test[rec::TestNotes] = Trimmed(dialog.notes);
    SaveTest(test, test[rec::TestKeyNo]);
    if (m_pGridPane) m_pGridPane->SetCurrentRowLabels(test[rec::TestFrom], test[rec::TestTo]);
}

bool CTessaraDoc::DeleteTest(const std::string& testKey)
{
    const TagHandle saved = m_Tests.GetSelectedTag();
    m_Tests.SelectTag(m_Tests.Tag(kTestsKeyNo));
    if (!m_Tests.SeekExact(testKey)) {
        m_Tests.SelectTag(saved);
        return true;  // a missing test is no failure
    }
    std::string failure;
    bool ok = DeleteTestContents(testKey, failure);
    if (ok) {
        m_Tests.SelectTag(m_Tests.Tag(kTestsKeyNo));
        ok = m_Tests.Seek(testKey) && m_Tests.DeleteRecord(failure);
        if (!ok) theGlobals.m_ErrorList.Report(mb::kIconStop, failure);
    }
    m_Tests.SelectTag(saved);
    if (!ok) {
        BeepForFlags(mb::kIconStop);
        ShowStop(failure.empty() ? theGlobals.String(ids::kNotDeleted) : failure);
    }
    return ok;
}

bool CTessaraDoc::DeleteTestContents(const std::string& testKey, std::string& failure)
{
    bool ok = true;
    // Every Wiremap row of the test (there is one): a deleted row is passed over by the next seek.
    m_Wiremap.SelectTag(m_Wiremap.Tag(kParentOnly));
    const FieldHandle wireParent = m_Wiremap.Field("Parent");
    for (std::string parent; m_Wiremap.Seek(testKey);) {
        m_Wiremap.GetString(parent, wireParent);
        if (parent != testKey) break;
        if (!m_Wiremap.DeleteRecord(failure)) {
            theGlobals.m_ErrorList.Report(mb::kIconStop, failure);
            ok = false;
            break;
        }
    }

    // Sub-tests by their Parent (their KeyNo tag accepts repeated keys, so a key alone might
    // name another test's row).
    const TagHandle savedSub = m_SubTests.GetSelectedTag();
    m_SubTests.SelectTag(m_SubTests.Tag(kSubTestsParent));
    const FieldHandle subParent = m_SubTests.Field("Parent"), subKey = m_SubTests.Field("KeyNo");
    for (std::string parent, key; ok && m_SubTests.Seek(testKey);) {
        m_SubTests.GetString(parent, subParent);
        if (parent != testKey) break;
        m_SubTests.GetString(key, subKey);
        ok = DeleteSubTestRow(key, failure);
    }
    m_SubTests.SelectTag(savedSub);
    return ok;
}

bool CTessaraDoc::DeleteSubTestRow(const std::string& subTestKey, std::string& failure)
{
    // The SubTests table stands on the row; deleting its results leaves it there.
    m_Results.SelectTag(m_Results.Tag(kParentOnly));
    const FieldHandle resParent = m_Results.Field("Parent");
    for (std::string parent; !subTestKey.empty() && m_Results.Seek(subTestKey);) {
        m_Results.GetString(parent, resParent);
        if (parent != subTestKey) break;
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
    const TagHandle saved = m_SubTests.GetSelectedTag();
    m_SubTests.SelectTag(m_SubTests.Tag(kSubTestsKeyNo));
    std::string failure;
    const bool ok = !m_SubTests.SeekExact(subTestKey) || DeleteSubTestRow(subTestKey, failure);
    m_SubTests.SelectTag(saved);
    if (!ok) {
        BeepForFlags(mb::kIconStop);
        ShowStop(failure.empty() ? theGlobals.String(ids::kNotDeleted) : failure);
    }
    return ok;
}

std::string CTessaraDoc::GetTestTypeName(const std::string& code)
{
    auto it = kCodeNames.find(code);
    if (it != kCodeNames.end()) return Trimmed(theGlobals.String(it->second.typeName));
    // Any other code: the name of the first sub-test of the test the Tests table stands on.
    std::string testKey, name;
    m_Tests.GetString(testKey, m_Tests.Field("KeyNo"));
    const TagHandle saved = m_SubTests.GetSelectedTag();
    m_SubTests.SelectTag(m_SubTests.Tag(kSubTestsParent));
    std::string parent;
    if (!testKey.empty() && m_SubTests.Seek(testKey)) {
        m_SubTests.GetString(parent, m_SubTests.Field("Parent"));
        if (parent == testKey) m_SubTests.GetString(name, m_SubTests.Field("Name"));
    }
    m_SubTests.SelectTag(saved);
    if (parent != testKey || name.empty()) name = theGlobals.String(ids::kNoSubTestName);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

std::string CTessaraDoc::GetSubTestName(const std::string& code)
{
    auto it = kCodeNames.find(code);
    if (it == kCodeNames.end()) return GetTestTypeName(code);
    std::string name = theGlobals.String(it->second.subTestName);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

double CTessaraDoc::GetTestLength(const std::string& testKey)
{
    double smallest = 15000.0;
    bool found = false;
    const std::string lengthName = theGlobals.String(ids::kLengthSubTest);

    const TagHandle saved = m_SubTests.GetSelectedTag();
    m_SubTests.SelectTag(m_SubTests.Tag(kSubTestsParent));
    std::vector<std::string> lengthSubTests;
    const FieldHandle subParent = m_SubTests.Field("Parent"), subName = m_SubTests.Field("Name"),
                      subKey = m_SubTests.Field("KeyNo");
    if (!testKey.empty() && m_SubTests.Seek(testKey)) {
        for (;;) {
            std::string parent, name, key;
            m_SubTests.GetString(parent, subParent);
            if (parent != testKey) break;
            m_SubTests.GetString(name, subName);
            m_SubTests.GetString(key, subKey);
            if (name == lengthName) lengthSubTests.push_back(key);
            if (m_SubTests.Skip(1) != 0) break;
        }
    }
    m_SubTests.SelectTag(saved);

    m_Results.SelectTag(m_Results.Tag(kParentOnly));
    for (const std::string& sub : lengthSubTests) {
        for (const std::string& text : CollectByKey(m_Results, sub, m_Results.Field("Parent"), m_Results.Field("ColData1"))) {
            const double value = ParseDoubleLoose(text);
            found = true;
            smallest = std::min(smallest, value);
        }
    }
    return found ? smallest : -1.0;
}
