/*
 * Draws the job window's icons at run time with QPainter into transparent pixmaps. JobNodeIcon
 * draws the children mark in a strip kMark pixels wide on the left, then moves the painter so that
 * the folder or bin is drawn in its own kPicture square after it. Each drawing helper works in
 * that square's own coordinates, from (0,0). ResultIcon draws a filled circle with a one-letter
 * sign, its look chosen by the picture code.
 */
#include "browse/ui/JobPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "browse/GridRow.h"

namespace {
constexpr int kPicture = 22;  // pixels, square
constexpr int kMark = 12;     // width of the mark beside the picture

// The folder body with its tab above it; with tests, a white sheet with three ruled lines (y = 5,
// 8, 11) is laid over the body.
void DrawFolder(QPainter& p, bool withTests)
{
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(2, 6, 18, 13);
    p.drawRect(2, 4, 7, 2);
    if (withTests) {
        p.setBrush(Qt::white);
        p.setPen(QColor(90, 90, 90));
        p.drawRect(7, 2, 10, 12);
        for (int y = 5; y <= 11; y += 3) p.drawLine(9, y, 15, y);
    }
}

// The body narrows toward the bottom, from 14 pixels wide at y = 7 to 10 at y = 20, under a lid
// bar; with tests, two sheets stick up above the lid.
void DrawBin(QPainter& p, bool withTests)
{
    p.setPen(QColor(70, 70, 70));
    p.setBrush(QColor(190, 190, 200));
    QPainterPath body;
    body.moveTo(4, 7);
    body.lineTo(18, 7);
    body.lineTo(16, 20);
    body.lineTo(6, 20);
    body.closeSubpath();
    p.drawPath(body);
    p.drawRect(3, 5, 16, 2);
    if (withTests) {
        p.setBrush(Qt::white);
        p.drawRect(6, 1, 6, 6);
        p.drawRect(11, 2, 5, 5);
    }
}

void DrawMark(QPainter& p, JobMark mark, bool expanded)
{
    p.setPen(QColor(60, 60, 60));
    // Only a job with children gets a triangle, pointing right when collapsed and down when
    // expanded.
    if (mark == JobMark::HasChildren) {
        p.setBrush(QColor(60, 60, 60));
        const QPointF right[] = {{2, 6}, {9, 11}, {2, 16}};
        const QPointF down[] = {{1, 8}, {10, 8}, {5.5, 14}};
        p.drawPolygon(expanded ? down : right, 3);
    }
    // A job whose last child left (JobMark::NoChildren) shows no mark, as one that never had
    // any: a mark there would promise a branch that is not.
}
}  // namespace

QIcon JobNodeIcon(JobPicture picture, JobMark mark, bool expanded)
{
    // For example 12 + 22 = 34 pixels wide, 22 high.
    QPixmap pixmap(kMark + kPicture, kPicture);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawMark(p, mark, expanded);
    // After this the picture is drawn from x = 12 to 34, clear of the mark.
    p.translate(kMark, 0);
    // A picture not listed here leaves the square empty.
    switch (picture) {
    case JobPicture::JobWithoutTests: DrawFolder(p, false); break;
    case JobPicture::JobWithTests: DrawFolder(p, true); break;
    case JobPicture::WastebasketWithTests: DrawBin(p, true); break;
    case JobPicture::WastebasketWithoutTests: DrawBin(p, false); break;
    }
    return QIcon(pixmap);
}

QIcon ResultIcon(int pictureCode)
{
    struct Look {
        int code;
        QColor colour;
        const char* sign;
    };
    static const Look kLooks[] = {
        {grid_picture::kPass, QColor(30, 150, 40), "P"},
        {grid_picture::kFail, QColor(210, 30, 30), "F"},
        {grid_picture::kMarginalPass, QColor(120, 200, 110), "p"},
        {grid_picture::kMarginalFail, QColor(240, 140, 40), "f"},
    };
    // A code missing from the table keeps this look.
    Look look{grid_picture::kOther, QColor(150, 150, 150), "?"};
    for (const Look& l : kLooks)
        if (l.code == pictureCode) look = l;
    // A 16-pixel icon; the circle is inset by 1 pixel, and the sign is centred in the whole
    // square.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look.colour);
    p.drawEllipse(1, 1, 14, 14);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(11);
    p.setFont(font);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(look.sign));
    return QIcon(pixmap);
}
