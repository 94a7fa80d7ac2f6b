/*
 * Decodes every frame of an AVI file from the data folder into QImages at construction, then shows
 * itself centred over its parent. A QTimer calls Tick, which picks the frame from the wall-clock
 * time elapsed rather than counting ticks, so late timer events skip frames instead of slowing the
 * loop. ShowFrame changes the picture only when the index changes.
 */
#include "core/ui/AnimateRemove.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/AppFolders.h"
#include "database/ProgramGlobals.h"
#include "platform/AviReader.h"

namespace {
constexpr int kMinMsPerFrame = 15;  // a zero or absurd header rate must not spin the timer
}

CAnimateRemove::CAnimateRemove(QWidget* parent) : CAnimateRemove("FILEDELR.AVI", ids::kAnimateDeleting, parent) {}

CAnimateRemove::CAnimateRemove(const std::string& file, StringId titleId, QWidget* parent)
    : CAnimateRemove(file, QString::fromStdString(theGlobals.String(titleId)), parent)
{
}

CAnimateRemove::CAnimateRemove(const std::string& file, const QString& title, QWidget* parent)
    : QDialog(parent), m_pPicture(new QLabel(this))
{
    setObjectName("animateRemove");
    setModal(false);
    setWindowTitle(title);
    m_pPicture->setObjectName("animation");
    m_pPicture->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pPicture);
    // Open must come before the size is fixed and the timer started, as both depend on m_frames.
    Open(ProgramDataFolder() + file);
    connect(&m_timer, &QTimer::timeout, this, &CAnimateRemove::Tick);
    if (!m_frames.empty()) {
        m_pPicture->setFixedSize(m_frames.front().size());
        m_timer.start(m_msPerFrame);
    } else {
        // With no frames the timer never starts and the label shows nothing, so the window takes a
        // minimum width instead of the picture's size.
        setMinimumWidth(280);
    }
    // Started after decoding, so the loop's time counts from when the window appears.
    m_clock.start();
    // Set before adjustSize so the layout sizes around the first frame; not painted now, as the
    // window is not yet shown.
    ShowFrame(0, false);
    adjustSize();
    show();
    // Done after show and adjustSize, once rect() holds the final size.
    if (parent) move(parent->geometry().center() - rect().center());
}

void CAnimateRemove::Open(const std::string& path)
{
    // Not reported: the window shows its title and the owner's work goes on.
    Result<AviAnimation> avi = ReadAviFile(path);
    if (!avi.ok()) return;
    // Microseconds to milliseconds, kept between 15 and 2000: a header of 66667 gives 66 ms, one
    // of 0 gives 15.
    m_msPerFrame = std::max(kMinMsPerFrame, static_cast<int>(std::min<std::uint32_t>(avi->microSecPerFrame / 1000, 2000)));
    for (const auto& pixels : avi->frames) {
        // Each frame is read as 32-bit pixels with rows of width times 4 bytes.
        QImage image(reinterpret_cast<const uchar*>(pixels.data()), avi->width, avi->height, avi->width * 4,
                     QImage::Format_RGB32);
        m_frames.push_back(image.copy());  // detach from the decoder's buffer
    }
}

void CAnimateRemove::Tick()
{
    if (m_frames.empty()) return;
    // With 66 ms per frame and 10 frames, 700 ms elapsed gives 700 / 66 = 10, and 10 % 10 = frame
    // 0.
    auto index = static_cast<int>((m_clock.elapsed() / m_msPerFrame) % static_cast<qint64>(m_frames.size()));
    ShowFrame(index, true);
}

void CAnimateRemove::ShowFrame(int index, bool now)
{
    // m_current starts at -1, so the first call always sets a picture.
    if (m_frames.empty() || index == m_current) return;
    m_current = index;
    m_pPicture->setPixmap(QPixmap::fromImage(m_frames[static_cast<std::size_t>(index)]));
    // repaint paints synchronously, where update would wait for an event loop that may not run
    // during the work.
    if (now && isVisible()) m_pPicture->repaint();
}
