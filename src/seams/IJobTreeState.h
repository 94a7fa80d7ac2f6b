// The job tree's state as the document and the other features see it: which job is current,
// which are selected, which receives a running upload, and the changes they make to the tree.
// The job window keeps that state in plain data and its view follows every change; here jobs
// are named by their KeyNo. The tree holds each KeyNo once; where it might briefly hold one
// twice (while a branch is copied), the first node in tree order is meant.
#pragma once
#include <string>

// Opaque handle of a tree node, as the wastebasket policy keeps it; nullptr: no node.
struct TreeNodeTag;
using TreeNode = TreeNodeTag*;

// Picture and mark flags of a job node to insert.
namespace node_flags {
inline constexpr int kHasTests = 0x02;
inline constexpr int kHasChildren = 0x10;  // the mark, when the node is inserted below a parent
inline constexpr int kWastebasket = 0x80;
}  // namespace node_flags

class IJobTreeState {
public:
    virtual ~IJobTreeState() = default;

    // KeyNo of the current job; false when there is no current node.
    virtual bool GetCurrentJobKey(std::string& key) const = 0;
    // True when the current node is the wastebasket or lies below it.
    virtual bool IsCurrentInWastebasket() const = 0;

    // Clears the tree and builds it from the Master rows. The job current before stays
    // current; else the job current when the last job window closed; else the root. 0 on
    // success, 1 when the build failed (message 391 is on the error list).
    virtual int Rebuild() = 0;
    // Inserts a node for a new job as the last child of the node of `parentKey` and makes it
    // current and the only selected node; false, with nothing inserted, when no node has
    // `parentKey`. `flags` are node_flags.
    virtual bool InsertJob(const std::string& parentKey, const std::string& key, const std::string& name,
                           int flags) = 0;
    // Makes the job's node current and the only selected node; false when no node has the key.
    virtual bool SelectJob(const std::string& key) = 0;
    virtual void SelectAll(bool select) = 0;
    // Remembers the job's node as the one that receives the running upload's tests; a key no
    // node has forgets it.
    virtual void SetUploadJob(const std::string& key) = 0;
    // Makes the remembered upload node current again; nothing when there is none.
    virtual void SelectUploadNode() = 0;
    // Gives the current node a new text; nothing without a current node.
    virtual void RenameCurrentJob(const std::string& name) = 0;
    // The current node shows a job with or without tests (a job of Type "T" the wastebasket's
    // own pictures); nothing without a current node.
    virtual void UpdateCurrentJobPicture(bool hasTests) = 0;
};
