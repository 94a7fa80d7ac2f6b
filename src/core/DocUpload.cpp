// The document's services for storing tests into a job: the job that receives them, its child
// jobs, and the tree nodes that show them. The receiving job is always named by its key.
#include "core/DocUpload.h"

#include "core/DocTags.h"
#include "core/TessaraDoc.h"
#include "database/TableWalk.h"
#include "seams/IDocumentViews.h"
#include "seams/IJobTreeState.h"

using namespace doc_tags;

bool CDocUpload::FindChildJob(const std::string& name, std::string& key)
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

void CDocUpload::InsertJobNode(const std::string& parentKey, const std::string& name, const std::string& key)
{
    // The parent takes the has-children mark with its new last child.
    CDocViews& views = m_doc.Views();
    IJobTreeState* tree = views.JobTree();
    if (!tree || !tree->InsertJob(parentKey, key, name, 0)) return;
    tree->SetUploadJob(key);
    if (IDocumentViews* shown = views.GetViews()) shown->JobAddedUnder(parentKey);
    views.RefreshGrid();
}

void CDocUpload::SelectJobNode(const std::string& key, bool refresh)
{
    CDocViews& views = m_doc.Views();
    IJobTreeState* tree = views.JobTree();
    if (!tree || !tree->SelectJob(key)) return;
    tree->SetUploadJob(key);
    if (refresh) views.RefreshGrid();
}

void CDocUpload::SetUploadJob(const std::string& key) { m_strUploadJobKey = key; }
