// The small modeless window that loops an animation with a title while a long operation runs.
// It lives exactly as long as the work; a missing or damaged animation file shows the title
// alone.
#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <vector>

#include "seams/StringIds.h"

class QLabel;

class CAnimateRemove : public QDialog {
    Q_OBJECT
public:
    // The deletion animation: "FILEDELR.AVI" with title string 242.
    explicit CAnimateRemove(QWidget* parent);
    // Any animation file of the data folder with the given title string.
    CAnimateRemove(const std::string& file, StringId titleId, QWidget* parent);
    // As above with a title text in hand.
    CAnimateRemove(const std::string& file, const QString& title, QWidget* parent);

    // Shows the frame due by the time played so far (paints at once, without the event loop).
    void Tick();
    int FrameCount() const { return static_cast<int>(m_frames.size()); }
    int CurrentFrame() const { return m_current; }

private:
    void Open(const std::string& path);
    void ShowFrame(int index, bool now);

    QLabel* m_pPicture;
    std::vector<QImage> m_frames;
    int m_msPerFrame = 100;
    int m_current = -1;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
