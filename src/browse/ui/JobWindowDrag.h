// The drags of the job window: jobs from the tree, test rows from the grid. The data carries
// only the kind of drag, under a MIME type of our own; what is dragged is told by the
// document's drag mode, and nothing the data carries is ever read.
#pragma once
#include <QByteArray>

class QDropEvent;
class QMimeData;

inline constexpr char kJobWindowDragType[] = "application/x-korv-job-window-drag";

// New drag data for a drag of that kind ("jobs" or "tests"), for a QDrag to own. It is the
// job window's drag data until the next is made.
QMimeData* MakeJobWindowDragData(const QByteArray& kind);
// True when the event carries the job window's drag data itself: a drag started by our tree
// or grid in this process. A drag from another program, whatever it carries, never is.
bool IsJobWindowDrag(const QDropEvent* event);
