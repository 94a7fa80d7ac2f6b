/*
 * CUploadDocument hands an upload's record writes, duplicate checks and job lookups to the
 * document it wraps, most of them as a single forwarded call. Its own logic reads the Cable and
 * Master tables and briefly swaps the document's upload job. Each of those methods saves the table
 * position or the upload job first and restores it before returning, so a writer partway through
 * its steps finds the document as it left it. Tree actions go through the document's tree pane and
 * do nothing while there is none.
 */
#include "app/UploadDocument.h"

#include "app/DocTags.h"
#include "app/TessaraDoc.h"

std::string CUploadDocument::SaveTest(CTestRecord& rec, const std::string& key) { return m_doc.SaveTest(rec, key); }

std::string CUploadDocument::SaveSubTest(CSubTestRecord& rec, const std::string& key)
{
    return m_doc.SaveSubTest(rec, key);
}

bool CUploadDocument::AddWiremap(CWiremapRecord& rec) { return m_doc.AddWiremap(rec); }

bool CUploadDocument::AddResults(CResultRecord& rec) { return m_doc.AddResults(rec); }

std::string CUploadDocument::SaveCable(CCableRecord& rec, const std::string& key) { return m_doc.SaveCable(rec, key); }

std::string CUploadDocument::SaveJob(CMasterRecord& rec, const std::string& key) { return m_doc.SaveJob(rec, key); }

int CUploadDocument::CheckDuplicateTest(const std::string& neSerial, const std::string& fromTo,
                                        const std::string& testDate, const std::string& testTime)
{
    return m_doc.CheckDuplicateTest(neSerial, fromTo, testDate, testTime);
}

void CUploadDocument::WalkCablesFrom(const std::string& name, const std::function<bool(const CCableRecord&)>& visit)
{
    UCable& cable = m_doc.GetCableTable();
    // The writer may be positioned on a Cable row: leave the table as it was found.
    cable.PushPosition({});
    cable.SelectTag(cable.Tag(doc_tags::kCableName));
    const FieldHandle fKey = cable.Field("KeyNo");
    // The walk starts at the row that Seek finds for `name` in name order. It then steps on with
    // Skip(1) without checking the name again, so later rows are offered too. Only `visit`
    // returning false, or Skip failing, ends it.
    if (cable.Seek(name)) {
        do {
            CCableRecord rec{};
            cable.GetRecord(rec);
            // The record's first slot is filled from the row's KeyNo field on its own, after
            // GetRecord has filled the rest.
            cable.GetString(rec[0], fKey);
            if (!visit(rec)) break;
        } while (cable.Skip(1) == 0);
    }
    // Reached whether or not Seek found a row, so the position pushed above is always popped.
    cable.PopPosition(true);
}

void CUploadDocument::SetUploadJob(const std::string& key, const std::string& name) { m_doc.SetUploadJob(key, name); }

bool CUploadDocument::JobExists(const std::string& key)
{
    UMaster& master = m_doc.GetMasterTable();
    master.PushPosition({});
    CMasterRecord job{};
    // An empty key counts as absent and is never read from the table.
    const bool found = !key.empty() && master.ReadNode(job, key);
    master.PopPosition(true);
    return found;
}

std::string CUploadDocument::FindChildJob(const std::string& parentKey, const std::string& name)
{
    // The document looks under its upload job; ask under the given parent and put it back.
    const std::string savedKey = m_doc.GetUploadJobKey(), savedName = m_doc.m_strUploadJob;
    // The document searches under its upload job, so the parent is swapped in with the name
    // unchanged, and the saved key is put back straight after.
    m_doc.SetUploadJob(parentKey, savedName);
    // Starts empty, so a search that writes nothing returns an empty string.
    std::string key;
    m_doc.FindChildJob(name, key);
    m_doc.SetUploadJob(savedKey, savedName);
    return key;
}

void CUploadDocument::InsertJobNode(const std::string& parentKey, const std::string& name, const std::string& key)
{
    m_doc.InsertJobNode(parentKey, name, key);
}

void CUploadDocument::SelectJobNode(const std::string& key, bool refresh) { m_doc.SelectJobNode(key, refresh); }

void CUploadDocument::SelectJobNodeByName(const std::string& name)
{
    ITreePane* tree = m_doc.m_pTreePane;
    TreeNode node = nullptr;
    // With no pane, or no node of that text, the selection stays as it was.
    if (!tree || !tree->FindNodeByText(node, nullptr, name, false, false)) return;
    // Clears the selection first, so the found node ends up as the only selected one.
    tree->SelectAll(false);
    tree->SelectNode(node, true);
}

std::string CUploadDocument::GetCurrentJobKey()
{
    std::string key;
    m_doc.GetCurrentJobKey(key);
    return key;
}

void CUploadDocument::MarkUploadNodeHasTests()
{
    // Skipped while the document has no tree pane.
    if (ITreePane* tree = m_doc.m_pTreePane) {
        tree->SelectUploadNode();
        tree->UpdateCurrentNodePicture(true);
    }
}
