// The tree control under the job tree: a Qt tree view over the tree's state. It shows the
// state's nodes through a model, follows the state's current node and selection, hands the
// user's clicks and keys back to the state, and turns the view's events into the virtual
// handlers the job tree overrides. Branches open and closed are the view's own.
#pragma once
#include <string>
#include <vector>

#include <QTreeView>

#include "browse/JobTreeState.h"

class CJobTreeModel;

class CNodeCtrl : public QTreeView, public IJobTreeStateObserver {
    Q_OBJECT
public:
    // The state outlives the view.
    explicit CNodeCtrl(CJobTreeState& state, QWidget* parent = nullptr);
    ~CNodeCtrl() override;

    CJobTreeState& State() { return m_state; }
    const CJobTreeState& State() const { return m_state; }
    QModelIndex IndexOf(const JobNode* node) const;
    static JobNode* NodeAt(const QModelIndex& index);

    void ExpandNode(const JobNode* node, bool expand);
    // Expands every collapsed branch above the node so that it is displayed, and scrolls to it.
    void RevealNode(const JobNode* node);
    // True when the node lies inside a collapsed branch.
    bool IsNodeHidden(const JobNode* node) const;
    bool IsNodeExpanded(const JobNode* node) const { return node && isExpanded(IndexOf(node)); }
    // Number of displayed rows.
    int GetItemCount() const;
    // The jobs displayed, one per row, top to bottom.
    std::vector<JobNode*> DisplayedNodes() const;

    // True when the point (viewport coordinates) lies on a row; the row and its job are kept
    // as the last hit.
    bool HitTest(const QPoint& point);
    JobNode* GetHitNode() const { return m_hitNode; }
    int GetHitRow() const { return m_hitRow; }
    // Shows the row as the target of a drop; -1 removes the highlight.
    void SetDropHighlight(int row);
    int GetDropHighlight() const { return m_dropRow; }

    // The control's font for every job, and the bold one for the current job.
    void SetFonts(const QFont& normal, const QFont& bold);

protected:
    // The job tree's handlers; each answers 0. OnSelectionChanged runs when the user moved
    // the current node, not when the state did.
    virtual int OnSelectionChanged() { return 0; }
    virtual int OnRightClick(const QPoint& /*globalPos*/) { return 0; }

    // Modifier keys of the last mouse or key event that reached the view.
    Qt::KeyboardModifiers LastModifiers() const { return m_modifiers; }
    // True while the view hands the user's change to the state.
    bool IsHanding() const { return m_handing; }

    // The state's notices: the view follows them, except those it caused itself.
    void BeginInsert(JobNode* parent, int first, int last) override;
    void EndInsert() override;
    void BeginRemove(JobNode* parent, int first, int last) override;
    void EndRemove() override;
    void CurrentChanged(JobNode* current) override;
    void SelectionChanged(JobNode* node) override;
    void RevealRequested(JobNode* node) override { RevealNode(node); }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A job name cut by the tree's width shows whole in a tooltip; a name shown whole has none.
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CJobTreeState& m_state;
    CJobTreeModel* m_model = nullptr;
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
    // Above 0 while the view copies the state (or the model changes shape): what Qt reports
    // then is not the user's doing.
    int m_following = 0;
    // While the view hands the user's change to the state, whose notice it then ignores.
    bool m_handing = false;
    JobNode* m_hitNode = nullptr;  // of the last hit test; only compared and handed on at once
    int m_hitRow = -1;
    int m_dropRow = -1;  // the drop-highlighted row
    const JobNode* m_dropNode = nullptr;  // its job, while the drag lasts
};
