/*
 * Holds a QImage and a copy of its colour table. The picture comes from the program's Qt resources
 * or is attached directly, and it is drawn into a QPainter either copied one to one or stretched,
 * mirroring along any axis whose size sign differs. Attach is the single way in: it replaces the
 * image and rebuilds m_Palette from the new image's colour table.
 */
#include "reports/ui/Dib.h"

#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMaxPaletteEntries = 256;

// The program's pictures by id, as the resource file names them.
QString ResourcePath(int resourceId)
{
    return QStringLiteral(":/korv/bitmap/%1.png").arg(resourceId);
}

QRect Normalised(const IntRect& r)
{
    // Rectangles may have negative sizes; this turns them into a QRect with its top-left corner
    // and positive width and height.
    const int left = std::min(r.left, r.right), top = std::min(r.top, r.bottom);
    return QRect(left, top, std::abs(r.right - r.left), std::abs(r.bottom - r.top));
}

}  // namespace

void CDib::Clear()
{
    m_Palette.clear();
    m_image = QImage();
}

bool CDib::LoadFromResource(int resourceId)
{
    QImage image;
    // A failed load returns before Attach, so the current picture and palette stay.
    if (!image.load(ResourcePath(resourceId))) return false;
    return Attach(std::move(image));
}

bool CDib::Attach(QImage image)
{
    // A null image is refused before anything is replaced.
    if (image.isNull()) return false;
    m_image = std::move(image);
    m_Palette.clear();
    return CreatePaletteFromColorTable(m_Palette);
}

int CDib::GetColorTable(QRgb* buffer, int count) const
{
    const QList<QRgb> table = m_image.colorTable();
    // A negative `count` is clamped to 0, so nothing is copied.
    const int read = std::min(count, static_cast<int>(table.size()));
    std::copy_n(table.begin(), std::max(read, 0), buffer);
    return std::max(read, 0);
}

bool CDib::CreatePaletteFromColorTable(QList<QRgb>& palette) const
{
    // A fixed 256-entry buffer, so a longer colour table is cut to its first 256 entries.
    QRgb entries[kMaxPaletteEntries];
    const int count = GetColorTable(entries, kMaxPaletteEntries);
    palette = QList<QRgb>(entries, entries + count);
    return true;
}

int CDib::Draw(QPainter& painter, const IntRect* dest, const IntRect* src) const
{
    if (m_image.isNull()) return 0;
    return DrawBitmap(painter, m_image, dest, src);
}

int CDib::DrawBitmap(QPainter& painter, const QImage& bitmap, const IntRect* dest, const IntRect* src)
{
    if (bitmap.isNull()) return 0;
    const QSize size = GetBitmapSize(bitmap);
    const IntRect source = src ? *src : IntRect{0, 0, size.width(), size.height()};
    const IntRect target = dest ? *dest : source;
    const int sourceWidth = source.right - source.left, sourceHeight = source.bottom - source.top;
    const int targetWidth = target.right - target.left, targetHeight = target.bottom - target.top;
    const QRect from = Normalised(source), to = Normalised(target);
    // Only an exact match of width and height, signs included, is copied; for example, 10 by 10
    // into 10 by -10 is stretched and flipped vertically.
    if (targetWidth == sourceWidth && targetHeight == sourceHeight) {
        painter.drawImage(to.topLeft(), bitmap, from);
        return 1;
    }
    QImage part = bitmap.copy(from);
    const bool mirrorX = (sourceWidth < 0) != (targetWidth < 0);
    const bool mirrorY = (sourceHeight < 0) != (targetHeight < 0);
    if (mirrorX || mirrorY) part = part.mirrored(mirrorX, mirrorY);
    // save and restore keep the caller's render hints; turning smoothing off makes the stretch
    // nearest-neighbour.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(to), part);
    painter.restore();
    return 1;
}

QSize CDib::GetBitmapSize(const QImage& bitmap)
{
    return bitmap.isNull() ? QSize(0, 0) : bitmap.size();
}
