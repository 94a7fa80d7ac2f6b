// The busy-animation seam over CAnimateRemove: each Start makes a fresh window, Stop ends it.
#pragma once
#include <QPointer>

#include "core/ui/AnimateRemove.h"
#include "seams/IProgress.h"

class CBusyAnimation : public IBusyAnimation {
public:
    explicit CBusyAnimation(QWidget* parent) : m_pParent(parent) {}
    ~CBusyAnimation() override;
    void Start(const std::string& file, const std::string& caption) override;
    void Stop() override;
    void Tick() override;

    CAnimateRemove* Window() const { return m_pWindow.data(); }

private:
    QPointer<QWidget> m_pParent;
    // A QPointer, not an owning pointer: the parent deletes its children when it goes first.
    QPointer<CAnimateRemove> m_pWindow;
};
