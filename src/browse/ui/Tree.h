// The job tree: the tree control over the tree's state, with pictures for jobs with and
// without tests and for the wastebasket, a mark on jobs that received child jobs, the display
// font, the job context menu, the wait cursor while the state rebuilds, and the notice to its
// pane when the user changes the current job (held back while an arrow key is held or while
// Shift or Ctrl extends the selection).
#pragma once
#include "browse/ui/NodeCtrl.h"

class CTreePane;
class IJobWindowDocument;

class CTree : public CNodeCtrl {
    Q_OBJECT
public:
    CTree(IJobWindowDocument& doc, CJobTreeState& state, QWidget* parent = nullptr);

    void SetPane(CTreePane* pane) { m_pane = pane; }
    void Init();
    void ApplyFonts();

signals:
    // A command chosen in the context menu, for the pane to carry out.
    void commandRequested(int command);

protected:
    int OnSelectionChanged() override;
    int OnRightClick(const QPoint& globalPos) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // A current node set by the state is recorded as the one the grid shows (the setter
    // refreshes the grid itself when it must).
    void CurrentChanged(JobNode* current) override;
    void BuildStarted() override;
    // The root's branch is open after every build.
    void BuildFinished() override;

private:
    void TellPane();

    IJobWindowDocument& m_doc;
    CTreePane* m_pane = nullptr;
    const JobNode* m_lastRefreshed = nullptr;  // the node whose tests the grid shows
    bool m_arrowHeld = false;
};
