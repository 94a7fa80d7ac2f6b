// The document's services for storing tests into a job: the job that receives them, its child
// jobs, and the tree nodes that show them. The receiving job is always named by its key.
#include "core/TessaraDoc.h"

#include "core/DocTags.h"

using namespace doc_tags;

bool CTessaraDoc::FindChildJob(const std::string& name, std::string& key)
{
    key.clear();
    const std::string& parentKey = m_strUploadJobKey;
    if (parentKey.empty()) return false;
    const TagHandle saved = m_Master.GetSelectedTag();
    m_Master.SelectTag(m_Master.Tag(kMasterParent));
    const FieldHandle fParent = m_Master.Field("Parent"), fName = m_Master.Field("Name"),
                      fKey = m_Master.Field("KeyNo");
    // Children of one parent come in record order, as rows of one name do in the Name tag:
    // of two children with the same name, the older one is found either way.
    if (m_Master.Seek(parentKey)) {
        for (;;) {
            std::string parent, childName;
            m_Master.GetString(parent, fParent);
            if (parent != parentKey) break;
            m_Master.GetString(childName, fName);
            if (childName == name) {
                m_Master.GetString(key, fKey);
                break;
            }
            if (m_Master.Skip(1) != 0) break;
        }
    }
    m_Master.SelectTag(saved);
    return !key.empty();
}

void CTessaraDoc::InsertJobNode(const std::string& parentKey, const std::string& name, const std::string& key)
{
    TreeNode parent = nullptr;
    if (!m_pTreePane || !m_pTreePane->FindNodeByKey(parent, parentKey)) return;
    TreeNode node = m_pTreePane->InsertNode(key, name, 0, parent);
    m_pTreePane->SelectAll(false);
    m_pTreePane->MarkNode(parent, 1);
    m_pTreePane->SetCurrentNode(node);
    m_pTreePane->SelectNode(node, true);
    m_pTreePane->SetUploadNode(node);
    m_pTreePane->ExpandNode(parent, false);
    RefreshGrid();
}

void CTessaraDoc::SelectJobNode(const std::string& key, bool refresh)
{
    TreeNode node = nullptr;
    if (!m_pTreePane || !m_pTreePane->FindNodeByKey(node, key)) return;
    m_pTreePane->SelectAll(false);
    m_pTreePane->SetCurrentNode(node);
    m_pTreePane->SelectNode(node, true);
    m_pTreePane->SetUploadNode(node);
    if (refresh) RefreshGrid();
}
