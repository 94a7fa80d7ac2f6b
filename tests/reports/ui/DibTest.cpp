// The bitmap class over BMP files that ImageMagick wrote: colour tables, and drawing copied,
// stretched and mirrored into a painter.
#include "reports/ui/Dib.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <set>

#include "support/QtApp.h"
#include "support/TestSupport.h"

namespace {

constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

class DibTest : public testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
    // A BMP written by ImageMagick from its arguments, read back by Qt's reader.
    QImage Bmp(const std::string& name, const std::string& arguments)
    {
        const std::string path = folder.Path(name);
        EXPECT_EQ(RunCommand("convert " + arguments + " BMP3:" + path), 0) << "ImageMagick is needed (scripts/setup)";
        return QImage(QString::fromStdString(path));
    }
    // 4 by 2: the top row red, the bottom one blue.
    QImage RedOverBlue() { return Bmp("rb.bmp", "-size 4x1 xc:red xc:blue -append -type TrueColor"); }
    // A white sheet drawn on by `draw`.
    static QImage Sheet(const std::function<void(QPainter&)>& draw)
    {
        QImage sheet(16, 16, QImage::Format_ARGB32);
        sheet.fill(kWhite);
        QPainter painter(&sheet);
        draw(painter);
        return sheet;
    }

    TempFolder folder;
};

TEST_F(DibTest, IndexedBitmapKeepsItsColourTableAndTrueColourHasNone)
{
    // 40 shades from red to blue, too many for 4 bits: ImageMagick writes 8 bits per pixel.
    const QImage indexed = Bmp("indexed.bmp", "-size 4x40 gradient:red-blue -type Palette");
    ASSERT_EQ(indexed.format(), QImage::Format_Indexed8);
    struct Row {
        const char* name;
        QImage image;
        bool table;
    };
    const Row rows[] = {{"8-bit indexed", indexed, true}, {"24-bit", RedOverBlue(), false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CDib dib;
        ASSERT_TRUE(dib.Attach(r.image));
        QRgb table[256];
        const int count = dib.GetColorTable(table, 256);
        EXPECT_EQ(count, r.table ? static_cast<int>(r.image.colorCount()) : 0);
        EXPECT_EQ(dib.Palette(), QList<QRgb>(table, table + count));
        if (r.table) {
            const std::set<QRgb> colours(table, table + count);
            EXPECT_TRUE(colours.contains(kRed) && colours.contains(kBlue));
            EXPECT_EQ(dib.GetColorTable(table, 3), 3) << "at most the entries asked for";
        }
    }
}

TEST_F(DibTest, AttachingNothingFailsAndKeepsThePicture)
{
    CDib dib;
    ASSERT_TRUE(dib.Attach(RedOverBlue()));
    EXPECT_FALSE(dib.Attach(QImage()));
    EXPECT_EQ(CDib::GetBitmapSize(dib.Image()), QSize(4, 2));
    dib.Clear();
    EXPECT_EQ(CDib::GetBitmapSize(dib.Image()), QSize(0, 0));
}

TEST_F(DibTest, SameSizeCopiesOtherSizesStretchWithoutBlending)
{
    CDib dib;
    ASSERT_TRUE(dib.Attach(RedOverBlue()));
    struct Row {
        const char* name;
        IntRect dest;
        QRect area;     // where the picture lands on the sheet
        QRgb top, bottom;  // the colours of its first and last row
    };
    const Row rows[] = {
        {"copied", {3, 5, 7, 7}, {3, 5, 4, 2}, kRed, kBlue},
        {"stretched", {2, 2, 10, 6}, {2, 2, 8, 4}, kRed, kBlue},
        // A height of the other sign, as a y-up rectangle gives: stretched upside down.
        {"opposite sign", {2, 6, 10, 2}, {2, 2, 8, 4}, kBlue, kRed},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int result = 0;
        const QImage sheet = Sheet([&](QPainter& p) { result = dib.Draw(p, &r.dest, nullptr); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(sheet.pixel(r.area.left(), r.area.top()), r.top);
        EXPECT_EQ(sheet.pixel(r.area.right(), r.area.bottom()), r.bottom);
        // Nearest neighbour: every pixel is red, blue or the untouched sheet, and the sheet
        // shows only outside the area.
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x) {
                const QRgb pixel = sheet.pixel(x, y);
                if (r.area.contains(x, y))
                    EXPECT_TRUE(pixel == kRed || pixel == kBlue) << x << "," << y;
                else
                    EXPECT_EQ(pixel, kWhite) << x << "," << y;
            }
    }
}

TEST_F(DibTest, EmptyBitmapDrawsNothing)
{
    CDib empty;
    const IntRect dest{0, 0, 8, 8};
    int drawn = -1, bitmap = -1;
    const QImage sheet = Sheet([&](QPainter& p) {
        drawn = empty.Draw(p, &dest, nullptr);
        bitmap = CDib::DrawBitmap(p, QImage(), &dest, nullptr);
    });
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(bitmap, 0);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) ASSERT_EQ(sheet.pixel(x, y), kWhite);
}

}  // namespace
