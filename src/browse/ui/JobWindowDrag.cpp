#include "browse/ui/JobWindowDrag.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

namespace {
QPointer<QMimeData> theDragData;  // cleared when its drag deletes it
}  // namespace

QMimeData* MakeJobWindowDragData(const QByteArray& kind)
{
    auto* data = new QMimeData;
    data->setData(kJobWindowDragType, kind);
    theDragData = data;
    return data;
}

bool IsJobWindowDrag(const QDropEvent* event)
{
    // Another program's drag arrives as data Qt makes for it, never as our object.
    return event->mimeData() && event->mimeData() == theDragData.data();
}
