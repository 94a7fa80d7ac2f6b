// The job tree as the document and the wastebasket code see it: the pane's operations on
// job nodes, with the few tree-control walks they need. The window implements it over Qt's
// tree view; tests use a fake that records the tree as shown.
#pragma once
#include <string>

// Opaque node handle; each implementation points it at its own node object. nullptr: no node.
struct TreeNodeTag;
using TreeNode = TreeNodeTag*;

// Picture and mark flags of a job node.
namespace node_flags {
inline constexpr int kHasTests = 0x02;
inline constexpr int kHasChildren = 0x10;
inline constexpr int kWastebasket = 0x80;
}  // namespace node_flags

class ITreePane {
public:
    virtual ~ITreePane() = default;

    // Current node and its job.
    virtual bool GetCurrentNode(TreeNode& node) const = 0;
    virtual bool GetCurrentJobKey(std::string& key) const = 0;   // false when none or empty
    virtual bool GetCurrentJobName(std::string& name) const = 0;
    virtual std::string GetNodeKey(TreeNode node) const = 0;     // empty for no node
    virtual std::string GetNodeText(TreeNode node) const = 0;
    virtual void SetCurrentNode(TreeNode node) = 0;              // without refreshing the grid
    virtual void SelectUploadNode() = 0;
    // Remembers the node that receives the tests of a running upload, for SelectUploadNode.
    virtual void SetUploadNode(TreeNode node) = 0;
    // Depth-first from `start` (nullptr: the root) for the first node whose text, padded with
    // blanks to 32 characters, begins with `text`.
    virtual bool FindNodeByText(TreeNode& found, TreeNode start, const std::string& text, bool matchCase,
                                bool hiddenOnly) const = 0;
    virtual bool FindNodeByKey(TreeNode& found, const std::string& key) const = 0;

    // Building and changing the tree.
    virtual TreeNode InsertNode(const std::string& key, const std::string& name, int pictureFlags,
                                TreeNode parent) = 0;
    // Deletes the job for good (in the wastebasket, or when deleting directly) or moves it into
    // the wastebasket; false when the tables refused.
    virtual bool DeleteNode(TreeNode node) = 0;
    // Removes a node and its subtree from the tree only; the tables are not touched.
    virtual void DeleteTreeNode(TreeNode node) = 0;
    virtual int MoveSubtree(TreeNode& moved, TreeNode node, TreeNode target, bool reparent) = 0;
    virtual void RenameCurrentNode(const std::string& name) = 0;
    virtual int ClearTree() = 0;
    virtual int Rebuild() = 0;  // 0 when it succeeded

    // Selection.
    virtual void SelectAll(bool select) = 0;
    virtual void SelectNode(TreeNode node, bool select) = 0;
    virtual int GetSelectedCount() const = 0;
    virtual TreeNode GetFirstSelected() const = 0;
    virtual TreeNode GetNextSelected(TreeNode after) const = 0;
    virtual void DeselectSubtree(TreeNode node) = 0;

    // Marks, pictures, expansion.
    virtual void MarkNode(TreeNode node, int hasChildren) = 0;
    virtual void MarkCurrentNode(int hasChildren) = 0;
    virtual void UpdateNodePicture(TreeNode node, bool hasTests) = 0;
    virtual void UpdateCurrentNodePicture(bool hasTests) = 0;
    virtual void UpdateJobPictureByKey(const std::string& key, bool hasTests) = 0;
    virtual void ExpandRoot() = 0;
    virtual void ExpandNode(TreeNode node, bool expand) = 0;
    virtual void ExpandCurrentNode(bool expand) = 0;

    // Walks.
    virtual bool IsInWastebasket(TreeNode node) const = 0;
    virtual TreeNode GetRootNode() const = 0;
    virtual int GetChildCount(TreeNode node) const = 0;
    virtual TreeNode GetFirstChild(TreeNode node) const = 0;
    virtual TreeNode GetNextSibling(TreeNode node) const = 0;
    virtual TreeNode GetParentNode(TreeNode node) const = 0;

    // Notices.
    virtual void RefreshFonts() = 0;
    virtual void OnCurrentNodeChanged() = 0;
    virtual void OnLanguageChanged() = 0;
};
