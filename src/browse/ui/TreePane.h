// The left pane of the job window: the job tree, registered with the document so that the
// document, the grid and the wastebasket code reach the tree through it. It builds the tree
// when it starts and on request, makes current again the job that was current when the last
// job window closed, and has the grid follow the current job.
#pragma once
#include <optional>
#include <string>

#include <QWidget>

#include "seams/CommandIds.h"
#include "seams/ITreePane.h"

class CTree;
class IBusyAnimation;
class IJobWindowDocument;
class QMenu;
struct MenuItem;

class CTreePane : public QWidget, public ITreePane {
    Q_OBJECT
public:
    explicit CTreePane(IJobWindowDocument& doc, QWidget* parent = nullptr);
    // Stores the current job's name for the next job window and leaves the document.
    ~CTreePane() override;

    CTree& GetTree() { return *m_tree; }
    // Registers with the document and builds the tree.
    void OnInitialUpdate();
    // The animation that plays while selected jobs are deleted (not owned; null: none).
    void SetBusyAnimation(IBusyAnimation* animation) { m_animation = animation; }

    // Carries out one of the pane's job commands (add, edit, select all, select current job,
    // delete); false for any other command, which goes on to the document.
    bool OnCommand(CommandId command);
    // Whether the pane's command is enabled now; nullopt for a command the pane does not
    // carry out.
    std::optional<bool> CommandEnabled(CommandId command) const;
    // Puts the job popup for the current job (inside the wastebasket or not) into the main
    // window's menu bar.
    void SwapMenu();

    bool GetCurrentNode(TreeNode& node) const override;
    bool GetCurrentJobKey(std::string& key) const override;
    bool GetCurrentJobName(std::string& name) const override;
    std::string GetNodeKey(TreeNode node) const override;
    std::string GetNodeText(TreeNode node) const override;
    void SetCurrentNode(TreeNode node) override;
    void SelectUploadNode() override;
    void SetUploadNode(TreeNode node) override;
    bool FindNodeByText(TreeNode& found, TreeNode start, const std::string& text, bool matchCase,
                        bool hiddenOnly) const override;
    bool FindNodeByKey(TreeNode& found, const std::string& key) const override;
    bool FindNodeByKey(TreeNode start, TreeNode& found, const std::string& key) const;

    TreeNode InsertNode(const std::string& key, const std::string& name, int pictureFlags, TreeNode parent) override;
    bool DeleteNode(TreeNode node) override;
    void DeleteTreeNode(TreeNode node) override;
    int MoveSubtree(TreeNode& moved, TreeNode node, TreeNode target, bool reparent) override;
    void RenameCurrentNode(const std::string& name) override;
    int ClearTree() override;
    int Rebuild() override;

    void SelectAll(bool select) override;
    void SelectNode(TreeNode node, bool select) override;
    int GetSelectedCount() const override;
    TreeNode GetFirstSelected() const override;
    TreeNode GetNextSelected(TreeNode after) const override;
    void DeselectSubtree(TreeNode node) override;

    void MarkNode(TreeNode node, int hasChildren) override;
    void MarkCurrentNode(int hasChildren) override;
    void UpdateNodePicture(TreeNode node, bool hasTests) override;
    void UpdateCurrentNodePicture(bool hasTests) override;
    void UpdateJobPictureByKey(const std::string& key, bool hasTests) override;
    void ExpandRoot() override;
    void ExpandNode(TreeNode node, bool expand) override;
    void ExpandCurrentNode(bool expand) override;

    bool IsInWastebasket(TreeNode node) const override;
    TreeNode GetRootNode() const override;
    int GetChildCount(TreeNode node) const override;
    TreeNode GetFirstChild(TreeNode node) const override;
    TreeNode GetNextSibling(TreeNode node) const override;
    TreeNode GetParentNode(TreeNode node) const override;

    void RefreshFonts() override;
    // The menu follows the new current job, and so does the grid.
    void OnCurrentNodeChanged() override;
    void OnLanguageChanged() override {}

signals:
    // A command chosen in the tree's context menu or the job popup that the pane does not
    // carry out itself; the window that owns the commands carries it out.
    void commandRequested(int command);

protected:
    // A pane that comes into view in a main window puts its job popup into the menu bar.
    void showEvent(QShowEvent* event) override;

private:
    // The pane's own command, or else on to the window that owns the commands.
    void Dispatch(CommandId command);
    void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items);
    void UpdateMenuStates(QMenu* menu);
    // The node of the job that was current when the last job window closed.
    bool FindLastJob(TreeNode& node) const;

    IJobWindowDocument& m_doc;
    CTree* m_tree;
    IBusyAnimation* m_animation = nullptr;
    std::string m_keepKey;  // KeyNo of the job current when the tree was last cleared
};
