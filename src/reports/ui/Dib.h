// A picture with its colour table, drawn into a painter copied or stretched: the splash
// picture, and the report logo through the report canvas. Palettes mean nothing on a
// true-colour desktop, so the colour table is kept as it is and never realised.
#pragma once
#include <QImage>
#include <QList>
#include <QRgb>
#include <QSize>

#include "seams/Geometry.h"

class QPainter;

class CDib {
public:
    CDib() = default;
    ~CDib() { Clear(); }
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // Forgets the picture and its colour table.
    void Clear();
    // The program's own picture of that id; false when the program has none.
    bool LoadFromResource(int resourceId);
    // Takes the picture and its colour table; false (keeping what it had) for a null image.
    bool Attach(QImage image);
    // Up to `count` entries of the colour table from index 0 into `buffer`; the number read,
    // 0 for a true-colour picture, which has none.
    int GetColorTable(QRgb* buffer, int count) const;
    // `palette` := the colour table (at most 256 entries; empty for a true-colour picture).
    bool CreatePaletteFromColorTable(QList<QRgb>& palette) const;

    // DrawBitmap of this picture; 0 when there is none.
    int Draw(QPainter& painter, const IntRect* dest, const IntRect* src) const;
    // Rectangles in the painter's coordinates (left, top, right, bottom; sizes may be
    // negative). Without `src` the whole bitmap, without `dest` the source's place. Copied
    // when both have the same width and height, signs included; stretched nearest-neighbour
    // otherwise, a size of the other sign mirroring the picture along that axis. Answers 1,
    // or 0 for an empty bitmap, which draws nothing.
    static int DrawBitmap(QPainter& painter, const QImage& bitmap, const IntRect* dest, const IntRect* src);
    // Width and height in pixels; (0, 0) for an empty bitmap.
    static QSize GetBitmapSize(const QImage& bitmap);

    const QImage& Image() const { return m_image; }
    const QList<QRgb>& Palette() const { return m_Palette; }

private:
    QImage m_image;
    QList<QRgb> m_Palette;
};
