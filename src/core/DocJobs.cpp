#include "core/DocJobs.h"

#include <algorithm>
#include <set>

#include "core/DocMessages.h"
#include "core/DocRowWriter.h"
#include "core/DocTables.h"
#include "core/DocTags.h"
#include "core/TessaraDoc.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "database/TableWalk.h"
#include "platform/TextTrim.h"
#include "seams/IDocumentDialogs.h"
#include "seams/IDocumentViews.h"
#include "seams/IJobTreeState.h"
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

}  // namespace

CDocJobs::CDocJobs(CTessaraDoc& doc, CDocTables& tables, CDocRowWriter& writer)
    : m_doc(doc), m_writer(writer), m_Master(tables.Get<UMaster>()), m_Tests(tables.Get<UTests>()),
      m_Customer(tables.Get<UCustomer>())
{
}

void CDocJobs::OnAddJob()
{
    std::string parentKey;
    if (!m_doc.Views().GetCurrentJobKey(parentKey)) {
        theGlobals.m_ErrorList.Report(mb::kIconStop,
                                      theGlobals.String(ids::kJobWriteFailed) + " : " + theGlobals.String(ids::kNoCurrentJob));
        return;
    }
    if (!m_doc.GetDialogs()) return;
    JobDialogData dialog;
    dialog.title = theGlobals.String(ids::kAddJobTitle);
    dialog.codePage = m_Master.GetCodePage();
    // The dialog stays until the job is on the disk and in the tree.
    (void)m_doc.GetDialogs()->RunJobDialog(dialog, m_doc, [&](const JobDialogData& edited) {
        const std::string customer = edited.hideCustomer ? std::string() : edited.customerKey;
        AddJob(std::string(Trim(edited.name)), std::string(Trim(edited.notes)), "C", parentKey, customer, 0);
    });
}

std::string CDocJobs::AddJob(const std::string& name, const std::string& notes, const std::string& type,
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
    IJobTreeState* tree = m_doc.Views().JobTree();
    if (!key.empty() && tree && tree->GetCurrentJobKey(currentKey) &&
        tree->InsertJob(currentKey, key, name, pictureFlags)) {
        if (IDocumentViews* views = m_doc.Views().GetViews()) views->JobAddedUnderCurrent();
        m_doc.Views().RefreshGrid();
    }
    return key;
}

void CDocJobs::AddJobUnderCurrent(const std::string& name, const std::string& type, int pictureFlags)
{
    std::string current;
    if (!m_doc.Views().GetCurrentJobKey(current)) return;
    m_Master.PushPosition();
    CMasterRecord job{};
    const bool found = m_Master.ReadNode(job, current);
    m_Master.PopPosition(true);
    if (found) AddJob(name, "", type, current, "", pictureFlags);
}

void CDocJobs::OnEditJob()
{
    std::string key;
    if (!m_doc.Views().GetCurrentJobKey(key)) {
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
    if (!found || type.empty() || type == "R" || type == "T" || !m_doc.GetDialogs()) return;

    JobDialogData dialog;
    dialog.title = theGlobals.String(ids::kEditJobTitle);
    dialog.codePage = m_Master.GetCodePage();
    dialog.name = Trim(job[rec::MasName]);
    ShowNotes(job[rec::MasNotes], dialog.notes, dialog.unreadableNotes);
    if (parentExists) dialog.customerKey = job[rec::MasCustomer];
    // The dialog stays until the job is on the disk and the tree shows its name.
    (void)m_doc.GetDialogs()->RunJobDialog(dialog, m_doc, [&](const JobDialogData& edited) {
        const std::string oldName(Trim(job[rec::MasName]));
        if (!edited.hideCustomer) job[rec::MasCustomer] = edited.customerKey;
        job[rec::MasName] = Trim(edited.name);
        TakeNotes(edited.notes, job[rec::MasNotes]);
        // A job that was not written keeps its old name in the tree too.
        if (SaveJob(job, key).empty()) return;
        if (IJobTreeState* tree = m_doc.Views().JobTree(); job[rec::MasName] != oldName && tree) {
            tree->RenameCurrentJob(job[rec::MasName]);
            if (IDocumentViews* views = m_doc.Views().GetViews()) views->JobRenamed(key);
        }
    });
}

std::optional<std::string> CDocJobs::ChooseCustomer(const std::string& customerKey)
{
    CustomerDialogData dialog;
    dialog.customerKey = Trim(customerKey);
    dialog.title = theGlobals.String(dialog.customerKey.empty() ? ids::kNewCustomerTitle : ids::kEditCustomerTitle);
    // Cancel is told apart from "no customer": the job keeps the customer it had.
    if (!m_doc.GetDialogs() || !m_doc.GetDialogs()->RunCustomerDialog(dialog, m_doc)) return std::nullopt;
    return dialog.customerKey;
}

bool CDocJobs::IsInSubtree(const std::string& key, const std::string& ancestorKey)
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

int CDocJobs::MoveJob(const std::string& key, const std::string& newParentKey)
{
    // A job moved below itself would cut its subtree off the tree for good.
    if (key.empty() || IsInSubtree(newParentKey, key)) return 1;
    CDocCommand command(m_doc);
    bool moved = false;
    if (CTableWalk job(m_Master, m_Master.KeyNoTag(), key); job.Valid()) {
        std::string today;
        TodayDate(today);
        m_Master.SetString(m_Master.Field("Parent"), newParentKey);
        m_Master.SetDate(m_Master.Field("DateMod"), today);
        moved = m_writer.Unlock(m_Master, __LINE__);
    }
    if (moved) m_doc.StampLastModified();
    return moved ? 0 : 1;
}

bool CDocJobs::DeleteJob(const std::string& key)
{
    CDocCommand command(m_doc);
    std::vector<std::string> path;
    return DeleteJobGuarded(key, path);
}

bool CDocJobs::DeleteJobGuarded(const std::string& key, std::vector<std::string>& path)
{
    if (!m_Master.FindByKey(key)) {
        m_doc.StampLastModified();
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
            if (!m_doc.Tests().DeleteTest(test)) {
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
    if (ok) m_doc.StampLastModified();
    return ok;
}

int CDocJobs::CountJobTests(const std::string& jobKey)
{
    // The rows of one job lie together in the Parent tag.
    int count = 0;
    m_Tests.ForEachRowByKey(m_Tests.ParentTag(), jobKey, [&] { ++count; });
    return count;
}


std::string CDocJobs::SaveJob(CMasterRecord& rec, const std::string& key)
{
    if (m_writer.RefuseUnstorable(m_Master, rec, ids::kJobWriteFailed)) return {};
    return m_writer.WriteKeyed(m_Master, key, ids::kJobWriteFailed, CDocRowWriter::Stored::Alone, [&](bool isNew) {
        const StringId refused = m_Master.WriteElements(rec, UMaster::WriterPlaces());
        if (refused == 0) CDocRowWriter::StampDates(m_Master, isNew);
        return refused;
    });
}

std::string CDocJobs::SaveCustomer(CCustomerRecord& rec, const std::string& key)
{
    if (m_writer.RefuseUnstorable(m_Customer, rec, ids::kCustomerWriteFailed)) return {};
    using Stored = CDocRowWriter::Stored;
    return m_writer.WriteKeyed(m_Customer, key, ids::kCustomerWriteFailed, Stored::Alone, [&](bool isNew) {
        const StringId refused = m_Customer.WriteElements(rec, UCustomer::WriterPlaces());
        if (refused == 0) CDocRowWriter::StampDates(m_Customer, isNew);
        return refused;
    });
}

bool CDocJobs::JobHasTests(const std::string& jobKey)
{
    return m_Tests.HasRowByKey(m_Tests.ParentTag(), jobKey);
}

std::string CDocJobs::GetJobType(const std::string& key)
{
    m_Master.PushPosition();
    CMasterRecord job{};
    std::string type;
    if (m_Master.ReadNode(job, key)) type = job[rec::MasType];
    m_Master.PopPosition(true);
    return type.empty() ? " " : type;
}
