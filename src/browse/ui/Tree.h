// The job tree: the tree control over the tree's state, with pictures for jobs with and
// without tests and for the wastebasket, a mark on jobs that received child jobs, the display
// font, the job context menu, the wait cursor while the state rebuilds, and the notice to its
// pane when the user changes the current job (held back while an arrow key is held or while
// Shift or Ctrl extends the selection). It is the drag source of the selected jobs and, through
// its pane, the drop target of jobs and of the grid's test rows.
#pragma once
#include <Qt>

#include "browse/ui/NodeCtrl.h"

class ITreePane;
class IJobWindowDocument;
class IProgramServices;

class CTree : public CNodeCtrl {
    Q_OBJECT
public:
    CTree(IProgramServices& program, IJobWindowDocument& doc, CJobTreeState& state, QWidget* parent = nullptr);

    void SetPane(ITreePane* pane) { m_pane = pane; }
    void Init();
    void ApplyFonts();

    // --- drag and drop (points in the viewport's coordinates) -----------------------------------
    // Drags the selected jobs; the document's drag mode is DRAG_NONE once the drag has ended,
    // however it ended. Answers 0.
    int OnBeginDrag();
    // The drop's answers: a move, or nothing. Between rows the move goes on once a row was
    // passed, but only a drop on a row acts.
    Qt::DropAction OnDragEnter(const QPoint& point);
    Qt::DropAction OnDragOver(const QPoint& point);
    void OnDragLeave();
    // Moves the dragged jobs below the job hit, or the grid's tests into it, as the document's
    // drag mode says; true when jobs moved.
    bool OnDrop(const QPoint& point);

signals:
    // A command chosen in the context menu, for the pane to carry out.
    void commandRequested(int command);

protected:
    int OnSelectionChanged() override;
    int OnRightClick(const QPoint& globalPos) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // A current node set by the state is recorded as the one the grid shows (the setter
    // refreshes the grid itself when it must).
    void CurrentChanged(JobNode* current) override;
    void BuildStarted() override;
    // The root's branch is open after every build.
    void BuildFinished() override;

private:
    void TellPane();

    IProgramServices& m_program;
    IJobWindowDocument& m_doc;
    ITreePane* m_pane = nullptr;
    const JobNode* m_lastRefreshed = nullptr;  // the node whose tests the grid shows
    bool m_arrowHeld = false;
    bool m_dropAccept = true;  // cleared by an enter between rows and by a leave or drop
};
