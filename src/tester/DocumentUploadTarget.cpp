/*
 * Adapts the open document to the tester drivers' upload interfaces: most calls pass straight to
 * the document's Tests, Jobs, Upload, Durability and RowWriter parts. A few add a step of their
 * own. A stored test is noted against its parent job, and Cable rows are read off the document's
 * Cable table. Child-job lookup is confined to the current upload job. The two methods that reach
 * the job tree themselves do nothing when the document shows no tree.
 */
#include "tester/DocumentUploadTarget.h"

#include "core/TessaraDoc.h"
#include "database/TableWalk.h"

std::string CDocumentUploadTarget::SaveTest(CTestRecord& rec, const std::string& key)
{
    std::string stored = m_doc.Tests().SaveTest(rec, key);
    // Only a test actually written (a non-empty KeyNo) notes its parent job with the upload part;
    // a duplicate or failed save returns "" and leaves that record unchanged.
    if (!stored.empty()) m_doc.Upload().NoteStoredInto(rec[rec::TestParent]);
    return stored;
}

std::string CDocumentUploadTarget::SaveSubTest(CSubTestRecord& rec, const std::string& key)
{
    return m_doc.Tests().SaveSubTest(rec, key);
}

bool CDocumentUploadTarget::AddWiremap(CWiremapRecord& rec)
{
    return m_doc.Tests().AddWiremap(rec);
}

bool CDocumentUploadTarget::AddResults(CResultRecord& rec)
{
    return m_doc.Tests().AddResults(rec);
}

std::string CDocumentUploadTarget::SaveCable(CCableRecord& rec, const std::string& key)
{
    return m_doc.Tests().SaveCable(rec, key);
}

std::string CDocumentUploadTarget::SaveJob(CMasterRecord& rec, const std::string& key)
{
    return m_doc.Jobs().SaveJob(rec, key);
}

bool CDocumentUploadTarget::FlushTables() { return m_doc.Durability().FlushTables(); }

void CDocumentUploadTarget::FinishTestWhenDurable(const CTestRecord& rec, const std::string& key)
{
    m_doc.Tests().FinishTestWhenDurable(rec, key);
}

bool CDocumentUploadTarget::KeysLeftFor(const KeysNeeded& needed) { return m_doc.RowWriter().KeysLeftFor(needed); }

bool CDocumentUploadTarget::KeysUsedUp() const { return m_doc.RowWriter().KeysUsedUp(); }

void CDocumentUploadTarget::BeginStoring() { m_doc.RowWriter().BeginStoring(); }

int CDocumentUploadTarget::CheckDuplicateTest(const std::string& neSerial, const std::string& fromTo,
                                              const std::string& testDate, const std::string& testTime)
{
    return m_doc.Tests().CheckDuplicateTest(neSerial, fromTo, testDate, testTime);
}

void CDocumentUploadTarget::WalkCablesNamed(const std::string& name,
                                            const std::function<bool(const CCableRecord&)>& visit)
{
    UCable& cable = m_doc.Tables().Get<UCable>();
    // Each step leaves the walk on one Cable row, which GetRecord and GetString below read as the
    // table's current row.
    for (CTableWalk row(cable, cable.NameTag(), name); row.Valid(); row.Next()) {
        // A fresh record per row, so no field of the previous cable carries over into the next
        // visit.
        CCableRecord record{};
        cable.GetRecord(record);
        // The KeyNo comes from the table's field 0 into the record's CabKeyNo element, so the
        // visitor gets the row's key along with its data.
        cable.GetString(record[rec::CabKeyNo], cable.Field(std::size_t{0}));
        // A visitor answering false ends the walk at once; otherwise it runs until the walk is no
        // longer valid.
        if (!visit(record)) break;
    }
}

CodePage CDocumentUploadTarget::GetCodePage()
{
    // The code page is taken from the Tests table, the one the tester's test rows are written to.
    return m_doc.Tables().Get<UTests>().GetCodePage();
}

std::string CDocumentUploadTarget::GetSubTestName(const std::string& code)
{
    return m_doc.Tests().GetSubTestName(code);
}

// The document keeps the key alone; the name is for targets that tell it.
void CDocumentUploadTarget::SetUploadJob(const std::string& key, const std::string& /*name*/)
{
    m_doc.Upload().SetUploadJob(key);
}

std::string CDocumentUploadTarget::GetUploadJobKey()
{
    return m_doc.Upload().GetUploadJobKey();
}

bool CDocumentUploadTarget::JobExists(const std::string& key)
{
    // A scratch record: only whether ReadNode finds the key is answered, and the row read is
    // discarded.
    CMasterRecord job{};
    return m_doc.Tables().Get<UMaster>().ReadNode(job, key);
}

std::string CDocumentUploadTarget::FindChildJob(const std::string& parentKey, const std::string& name)
{
    std::string key;
    CDocUpload& upload = m_doc.Upload();
    // A parent other than the current upload job finds nothing without searching: with upload job
    // "12", parent "12" searches its children while parent "7" answers "".
    return upload.GetUploadJobKey() == parentKey && upload.FindChildJob(name, key) ? key : std::string();
}

void CDocumentUploadTarget::InsertJobNode(const std::string& parentKey, const std::string& name,
                                          const std::string& key)
{
    m_doc.Upload().InsertJobNode(parentKey, name, key);
}

void CDocumentUploadTarget::SelectJobNode(const std::string& key, bool refresh)
{
    m_doc.Upload().SelectJobNode(key, refresh);
}

void CDocumentUploadTarget::SelectJobNodeByName(const std::string& name)
{
    // Only the job of that very name under the receiving job, which would take this tester
    // job's tests: a job elsewhere whose name begins alike (one in the wastebasket, say) is
    // never made current, so a cancelled listing cannot leave the tree standing there.
    std::string key;
    if (m_doc.Views().JobTree() && m_doc.Upload().FindChildJob(name, key)) m_doc.Views().JobTree()->SelectJob(key);
}

std::string CDocumentUploadTarget::GetCurrentJobKey()
{
    std::string key;
    // "" when the views report no current job, whatever the key was left holding.
    return m_doc.Views().GetCurrentJobKey(key) ? key : std::string();
}

void CDocumentUploadTarget::MarkUploadNodeHasTests()
{
    // The upload node is made current before the picture update, which works on the current job;
    // with no job tree neither happens.
    if (IJobTreeState* tree = m_doc.Views().JobTree()) {
        tree->SelectUploadNode();
        tree->UpdateCurrentJobPicture(true);
    }
}
