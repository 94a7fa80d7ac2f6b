// The document's services for storing tests into a job: the job that receives them, its child
// jobs, and the tree nodes that show them. The receiving job is always named by its key.
#include "core/TessaraDoc.h"

#include "core/DocTags.h"
#include "database/TableWalk.h"
#include "seams/IDocumentViews.h"

using namespace doc_tags;

bool CTessaraDoc::FindChildJob(const std::string& name, std::string& key)
{
    key.clear();
    const FieldHandle fName = m_Master.Field("Name"), fKey = m_Master.Field("KeyNo");
    // Children of one parent come in record order, as rows of one name do in the Name tag:
    // of two children with the same name, the older one is found either way.
    for (CTableWalk child(m_Master, m_Master.ParentTag(), m_strUploadJobKey); child.Valid(); child.Next()) {
        std::string childName;
        m_Master.GetString(childName, fName);
        if (childName == name) {
            m_Master.GetString(key, fKey);
            break;
        }
    }
    return !key.empty();
}

void CTessaraDoc::InsertJobNode(const std::string& parentKey, const std::string& name, const std::string& key)
{
    // The parent takes the has-children mark with its new last child.
    if (!m_pJobTree || !m_pJobTree->InsertJob(parentKey, key, name, 0)) return;
    m_pJobTree->SetUploadJob(key);
    if (m_pViews) m_pViews->JobAddedUnder(parentKey);
    RefreshGrid();
}

void CTessaraDoc::SelectJobNode(const std::string& key, bool refresh)
{
    if (!m_pJobTree || !m_pJobTree->SelectJob(key)) return;
    m_pJobTree->SetUploadJob(key);
    if (refresh) RefreshGrid();
}
