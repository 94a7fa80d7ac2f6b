// The AVI reader against tiny files built here from the layout in AviReader.h, one damage per
// row, and against the animations the program ships.
#include "platform/AviReader.h"

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores v little-endian, low byte first, as RIFF sizes and AVI header fields are kept: 12 becomes
// 0C 00 00 00.
void Put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint16_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
// Copies exactly four characters and no terminator, so the code must have all four; "rec " and
// "AVI " keep their trailing space.
void PutFcc(Bytes& b, const char* fcc)
{
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(fcc[i]));
}
// Takes a by value, so a + b builds a new buffer and leaves both operands as they were; every
// chunk and list below is spliced together with it.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Builds a RIFF chunk: its code, the body's unpadded size, the body, then one pad byte when the
// size is odd. A 3-byte JUNK body gives 4 + 4 + 3 + 1 = 12 bytes, with the size field still 3.
Bytes Chunk(const char* fcc, const Bytes& body)
{
    Bytes b;
    PutFcc(b, fcc);
    Put32(b, std::uint32_t(body.size()));
    b = b + body;
    if (body.size() & 1) b.push_back(0);
    return b;
}
Bytes Fcc(const char* fcc)
{
    Bytes b;
    PutFcc(b, fcc);
    return b;
}
// A LIST's size counts its kind code as well as its body, because the code is placed inside the
// body passed to Chunk.
Bytes List(const char* kind, const Bytes& body) { return Chunk("LIST", Fcc(kind) + body); }

// Palette indices 0..3: black, red, green, blue.
constexpr std::uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// The defaults describe a 3 x 2 frame with 8-bit palette indices and no compression, 4 palette
// colours, a 40-byte bitmap header and frames stored as 00db chunks; each damage row changes one
// of these.
struct AviShape {
    std::int32_t width = 3;
    std::int32_t height = 2;
    std::uint16_t bits = 8;
    std::uint32_t compression = 0;
    std::uint32_t colours = 4;
    std::uint32_t bitmapHeaderSize = 40;
    const char* frameFcc = "00db";
    std::vector<Bytes> frames;
};

Bytes Avih(const AviShape& s)
{
    Bytes b;
    // Main header in the standard field order: 100000 microseconds per frame first, the frame
    // count fifth, one stream seventh, then width and height. All other fields are zero.
    for (std::uint32_t v : {100000u, 0u, 0u, 0u, std::uint32_t(s.frames.size()), 0u, 1u, 0u, std::uint32_t(s.width),
                            std::uint32_t(s.height), 0u, 0u, 0u, 0u})
        Put32(b, v);
    return Chunk("avih", b);
}
Bytes Strf(const AviShape& s)
{
    Bytes b;
    // The size written here is only what the header claims. The strf body is always 40 header
    // bytes plus 16 palette bytes, so a claim of 200 runs past it.
    Put32(b, s.bitmapHeaderSize);
    Put32(b, std::uint32_t(s.width));
    Put32(b, std::uint32_t(s.height));
    Put16(b, 1);
    Put16(b, s.bits);
    Put32(b, s.compression);
    for (int i = 0; i < 3; ++i) Put32(b, 0);
    Put32(b, s.colours);
    Put32(b, 0);
    // Four palette entries stored blue, green, red, reserved. The second entry is 0, 0, 255 and
    // reads as red. The colour count above can claim more entries than these four.
    for (std::uint8_t c : {0, 0, 0, 0, /*red*/ 0, 0, 255, 0, /*green*/ 0, 255, 0, 0, /*blue*/ 255, 0, 0, 0})
        b.push_back(c);
    return Chunk("strf", b);
}
// A stream header of type vids, with the 52 bytes after the type all zero.
Bytes Strh() { return Chunk("strh", Fcc("vids") + Bytes(52, 0)); }
// The layout is hdrl holding avih, then strl holding strh and strf; the damage rows reorder or
// drop these pieces.
Bytes Header(const AviShape& s) { return List("hdrl", Avih(s) + List("strl", Strh() + Strf(s))); }
Bytes Movie(const AviShape& s)
{
    Bytes body;
    // Each frame becomes one chunk under the shape's frame code. An empty frame still gets an
    // 8-byte chunk with size 0.
    for (const Bytes& f : s.frames) body = body + Chunk(s.frameFcc, f);
    return List("movi", body);
}
Bytes Riff(const Bytes& body) { return Chunk("RIFF", Fcc("AVI ") + body); }
Bytes Avi(const AviShape& s) { return Riff(Header(s) + Movie(s)); }

// 3 x 2, rows bottom-up, each padded to 4 bytes: top row 0 1 2, bottom row 1 2 3.
AviShape Uncompressed8()
{
    AviShape s;
    // Each row is 3 index bytes plus 1 pad byte. The bottom row is stored first.
    s.frames = {{1, 2, 3, 0, 0, 1, 2, 0}};
    return s;
}
// Frame 1 as above in RLE8; frame 2 moves to the top row's middle pixel and paints it black.
AviShape Rle8()
{
    AviShape s;
    s.compression = 1;
    s.frameFcc = "00dc";
    // Frame 1: a run of three 1s fills the bottom row, 0 0 ends the line, and 0 3 brings a literal
    // 0 1 2 padded to an even length; 0 1 ends the bitmap. Frame 2: 0 2 1 1 moves right 1 and up
    // 1, then a run of one 0 follows.
    s.frames = {{3, 1, 0, 0, /*literal*/ 0, 3, 0, 1, 2, 0, /*end*/ 0, 1},
                {0, 2, 1, 1, /*run*/ 1, 0, 0, 1}};
    return s;
}

TEST(AviReader, DecodesUncompressedFrameTopRowFirst)
{
    auto avi = ReadAvi(Avi(Uncompressed8()));
    ASSERT_TRUE(avi.ok()) << avi.status().message();
    EXPECT_EQ(avi->width, 3);
    EXPECT_EQ(avi->height, 2);
    EXPECT_EQ(avi->microSecPerFrame, 100000u);
    ASSERT_EQ(avi->frames.size(), 1u);
    // Pixels come out top row first as ARGB, looked up in the strf palette.
    EXPECT_EQ(avi->frames[0], (std::vector<std::uint32_t>{kBlack, kRed, kGreen, kRed, kGreen, kBlue}));
}

TEST(AviReader, Rle8FrameDrawsOverThePreviousOne)
{
    auto avi = ReadAvi(Avi(Rle8()));
    ASSERT_TRUE(avi.ok()) << avi.status().message();
    ASSERT_EQ(avi->frames.size(), 2u);
    // The RLE run left all three bottom pixels red, unlike the uncompressed frame.
    EXPECT_EQ(avi->frames[0], (std::vector<std::uint32_t>{kBlack, kRed, kGreen, kRed, kRed, kRed}));
    EXPECT_EQ(avi->frames[1], (std::vector<std::uint32_t>{kBlack, kBlack, kGreen, kRed, kRed, kRed}));
}

TEST(AviReader, SkipsJunkReadsRecordGroupsAndRepeatsEmptyFrames)
{
    AviShape s = Uncompressed8();
    // Inside movi, JUNK is skipped and the rec list is entered. The empty 00db chunk counts as a
    // frame, and 01wb, which names neither a db nor a dc frame, is ignored.
    Bytes movie = List("movi", Chunk("JUNK", Bytes(3, 0xEE)) + List("rec ", Chunk("00db", s.frames[0])) +
                                   Chunk("00db", {}) + Chunk("01wb", Bytes(5, 0)));
    // JUNK before hdrl and an idx1 after movi must not stop the read.
    auto avi = ReadAvi(Riff(Chunk("JUNK", Bytes(7, 0)) + Header(s) + movie + Chunk("idx1", Bytes(16, 0))));
    ASSERT_TRUE(avi.ok()) << avi.status().message();
    ASSERT_EQ(avi->frames.size(), 2u);
    EXPECT_EQ(avi->frames[1], avi->frames[0]);
}

TEST(AviReader, Decodes24BitFrames)
{
    AviShape s;
    s.width = 1;
    s.height = 2;
    s.bits = 24;
    s.colours = 0;
    // At 24 bits each 1-pixel row is 3 bytes stored blue, green, red, padded to 4. The bottom row
    // 255 0 0 is blue and the top row 0 0 255 is red.
    s.frames = {{255, 0, 0, 0, /*top*/ 0, 0, 255, 0}};  // blue at the bottom, red on top
    auto avi = ReadAvi(Avi(s));
    ASSERT_TRUE(avi.ok()) << avi.status().message();
    EXPECT_EQ(avi->frames[0], (std::vector<std::uint32_t>{kRed, kBlue}));
}

struct Damage {
    const char* name;
    std::function<Bytes()> make;
    // Only the 16-bit row expects something other than BadFormat.
    Errc expected = Errc::BadFormat;
};

// Works on a copy, so each row starts from an unchanged base shape.
AviShape With(AviShape s, const std::function<void(AviShape&)>& change)
{
    change(s);
    return s;
}

// Each row must be refused, and its name becomes the test's name.
const Damage kDamages[] = {
    {"NotRiff", [] { Bytes b = Avi(Uncompressed8()); std::memcpy(b.data(), "RIFX", 4); return b; }},
    {"RiffSizePastEnd", [] { Bytes b = Avi(Uncompressed8()); b.resize(b.size() - 4); return b; }},
    {"ChunkLargerThanItsList",
     [] {
         AviShape s = Uncompressed8();
         // The LIST claims 12 bytes: movi, plus one chunk header whose size of 255 bytes reaches
         // past the list's end.
         Bytes movie = Fcc("LIST") + Bytes{12, 0, 0, 0} + Fcc("movi") + Fcc("00db") + Bytes{0xFF, 0, 0, 0};
         return Riff(Header(s) + movie);
     }},
    {"TruncatedChunkHeader",
     [] { return Riff(Header(Uncompressed8()) + List("movi", Chunk("00db", Uncompressed8().frames[0]) + Bytes{'0', '0', 'd'})); }},
    {"NoHeaderList", [] { return Riff(Movie(Uncompressed8())); }},
    {"MovieBeforeHeader", [] { AviShape s = Uncompressed8(); return Riff(Movie(s) + Header(s)); }},
    {"NoFrames", [] { return Avi(With(Uncompressed8(), [](AviShape& s) { s.frames.clear(); })); }},
    {"FirstFrameEmpty", [] { return Avi(With(Uncompressed8(), [](AviShape& s) { s.frames = {{}}; })); }},
    {"ShortBitmapHeader", [] { return Avi(With(Uncompressed8(), [](AviShape& s) { s.bitmapHeaderSize = 200; })); }},
    {"ZeroWidth", [] { return Avi(With(Uncompressed8(), [](AviShape& s) { s.width = 0; })); }},
    {"HugeHeight", [] { return Avi(With(Uncompressed8(), [](AviShape& s) { s.height = 100000; })); }},
    {"PalettePastStrf", [] { return Avi(With(Uncompressed8(), [](AviShape& s) { s.colours = 5; })); }},
    {"TooManyColours", [] { return Avi(With(Uncompressed8(), [](AviShape& s) { s.colours = 257; })); }},
    {"FrameShorterThanItsSize", [] { return Avi(With(Uncompressed8(), [](AviShape& s) { s.frames[0].pop_back(); })); }},
    {"RleRunPastTheRow", [] { return Avi(With(Rle8(), [](AviShape& s) { s.frames = {{4, 1, 0, 1}}; })); }},
    {"RleRunPastTheFrame", [] { return Avi(With(Rle8(), [](AviShape& s) { s.frames = {{3, 1, 0, 0, 3, 1, 0, 0, 3, 1}}; })); }},
    {"RleLiteralCutShort", [] { return Avi(With(Rle8(), [](AviShape& s) { s.frames = {{0, 3, 1, 2}}; })); }},
    {"RleMovePastTheFrame", [] { return Avi(With(Rle8(), [](AviShape& s) { s.frames = {{0, 2, 9, 0, 1, 1}}; })); }},
    {"RleMoveCutShort", [] { return Avi(With(Rle8(), [](AviShape& s) { s.frames = {{0, 2, 1}}; })); }},
    {"MoreFramesThanTheMemoryCap",
     [] {
         // Empty chunks repeat a full frame each: eight bytes of file must not buy 16 MB.
         return Avi(With(Rle8(), [](AviShape& s) {
             // Five frames at the largest side each come from a frame that only ends the bitmap,
             // followed by four empty chunks.
             s.width = s.height = kAviMaxSide;
             s.frames = {{0, 1}, {}, {}, {}, {}};
         }));
     }},
    {"SixteenBitFrames", [] { return Avi(With(Uncompressed8(), [](AviShape& s) { s.bits = 16; })); }, Errc::Unsupported},
};

class AviReaderDamaged : public testing::TestWithParam<Damage> {};

TEST_P(AviReaderDamaged, RefusesFile)
{
    auto avi = ReadAvi(GetParam().make());
    ASSERT_FALSE(avi.ok());
    EXPECT_EQ(avi.status().code(), GetParam().expected) << avi.status().message();
}

// Test names come from the row names, so each name must be unique and made only of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Avi, AviReaderDamaged, testing::ValuesIn(kDamages),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(AviReader, EveryTruncationOfAValidFileIsRefusedCleanly)
{
    // Cutting the file anywhere (the RIFF size made to agree) must end in an error, never a
    // read past the cut: the inner chunk sizes now overrun their lists.
    Bytes whole = Avi(Rle8());
    // Every proper prefix of the file is tried, from the empty file to one byte short of whole.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        // Once the 8-byte RIFF header is present, its size is set to n - 8, so the outer chunk
        // fits the cut. At n = 12 the size is 4, covering only "AVI ".
        if (n >= 8) {
            Bytes size;
            Put32(size, std::uint32_t(n - 8));
            std::copy(size.begin(), size.end(), cut.begin() + 4);
        }
        EXPECT_FALSE(ReadAvi(cut).ok()) << "cut at " << n;
    }
}

TEST(AviReader, ReadsTheShippedAnimations)
{
    struct Shipped {
        const char* file;
        std::uint32_t binOrFolder;  // colour at (70, 40): the bin's grey or the folder's yellow
    };
    // Both animations must decode to 12 frames of 96 x 64.
    for (Shipped s : {Shipped{"FILEDELR.AVI", 0xFF787878}, Shipped{"FileMove.avi", 0xFFE6BE3C}}) {
        SCOPED_TRACE(s.file);
        auto avi = ReadAviFile(SourceDir() + "/resources/" + s.file);
        ASSERT_TRUE(avi.ok()) << avi.status().message();
        EXPECT_EQ(avi->width, 96);
        EXPECT_EQ(avi->height, 64);
        EXPECT_EQ(avi->frames.size(), 12u);
        EXPECT_EQ(avi->frames[0][0], 0xFFFFFFFFu);
        // Frames are row-major from the top, so row 40, column 70 is index 40 * 96 + 70 = 3910.
        EXPECT_EQ(avi->frames[0][40 * 96 + 70], s.binOrFolder);
    }
}

TEST(AviReader, MissingFileIsNotFound)
{
    // A fresh TempFolder holds no none.avi, so the read must fail with NotFound.
    TempFolder dir;
    EXPECT_EQ(ReadAviFile(dir.Path("none.avi")).status().code(), Errc::NotFound);
}

}  // namespace
