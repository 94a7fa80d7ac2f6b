/*
 * Keeps at most one animation window: Start replaces any earlier one over the stored parent, and
 * Stop or the destructor deletes it.
 */
#include "core/ui/BusyAnimation.h"

CBusyAnimation::~CBusyAnimation() { Stop(); }

void CBusyAnimation::Start(const std::string& file, const std::string& caption)
{
    Stop();  // nothing of an earlier window remains
    m_pWindow = new CAnimateRemove(file, QString::fromStdString(caption), m_pParent.data());
}

// Deleting a null pointer does nothing, and the QPointer turns null by itself if the parent
// already deleted the window.
void CBusyAnimation::Stop() { delete m_pWindow.data(); }

void CBusyAnimation::Tick()
{
    if (m_pWindow) m_pWindow->Tick();
}
