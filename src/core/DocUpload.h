// The job that receives the tests being stored (an upload or an import), named always by its
// key, with its child jobs and the tree nodes that show them.
#pragma once
#include <string>

class CTessaraDoc;
class UMaster;

class CDocUpload {
public:
    CDocUpload(CTessaraDoc& doc, UMaster& master) : m_doc(doc), m_Master(master) {}
    CDocUpload(const CDocUpload&) = delete;
    CDocUpload& operator=(const CDocUpload&) = delete;

    // The receiving job is carried by its key; the name is kept for messages only.
    void SetUploadJob(const std::string& key);
    const std::string& GetUploadJobKey() const { return m_strUploadJobKey; }
    // The KeyNo of the job named exactly `name` directly under the upload job.
    bool FindChildJob(const std::string& name, std::string& key);
    // Inserts a tree node for a new job under the node of `parentKey`, makes it current and
    // the upload node, closes the parent's branch and refreshes the grid. Nothing when the
    // parent has no node.
    void InsertJobNode(const std::string& parentKey, const std::string& name, const std::string& key);
    // Makes the node of the job current and the upload node; with `refresh`, refreshes the grid.
    void SelectJobNode(const std::string& key, bool refresh);
    // The job that received the last test stored since ForgetStoredInto: where an upload shows
    // what arrived. "" when none was stored.
    void NoteStoredInto(const std::string& jobKey) { m_strStoredIntoKey = jobKey; }
    void ForgetStoredInto() { m_strStoredIntoKey.clear(); }
    const std::string& LastStoredInto() const { return m_strStoredIntoKey; }

private:
    CTessaraDoc& m_doc;
    UMaster& m_Master;
    std::string m_strUploadJobKey;
    std::string m_strStoredIntoKey;
};
