// The texts written from QUORVEX memory images: the job list, catalogue lines and transfer
// text, golden lines written by hand from their printf formats; one measurement line per
// section flag from the section's bytes; the wiremap decoder; the margin marks.
#include <gtest/gtest.h>

#include <functional>

#include "database/ProgramGlobals.h"
#include "sim/QuorvexImageBuilder.h"
#include "support/TestSupport.h"
#include "tester/TesterTestSupport.h"
#include "tester/quorvex/QuorvexImageText.h"

namespace {

// Limits at index 202 (31.25 MHz) are entry 7 of a table, at index 477 (100 MHz) entry 9.
SimFields LimitCableFields(int code, int type = 1300)
{
    // Each limit table holds 13 words, and the top comment's rule picks entry 7 at index 202 and
    // entry 9 at index 477. For NEXT that is 383 and 323, written as 38.3 and 32.3 dB. For
    // attenuation it is 136 and 178, which gives 13.6 and 17.8. The golden cable lines show QX2479
    // writing 11 entries of each table and QX2731 writing all 13.
    SimFields c;
    c.Set("code", code).Set("type", type).Set("nearAdaptor", 100).Set("farAdaptor", 100)
        .SetText("name", "CAT 5E UTP 100 OHM PATCH CHANNEL")
        .Set("acr.table", {611, 491, 421, 371, 321, 261, 211, 161, 111, 71, 61, 51, 41}).Set("acr.value", 61)
        .Set("acr.model", 3)
        .Set("attenuation.table", {21, 41, 58, 66, 83, 96, 118, 136, 152, 178, 240, 300, 330})
        .Set("attenuation.referenceLength", 100).Set("attenuation.model", 4).Set("attenuation.value", 240)
        .Set("flags", 0x7FFF).Set("capacitance", 560).Set("delay", 5550).Set("skew", 500).Set("impedanceUpper", 1150)
        .Set("impedanceLower", 850).Set("lengthUpper", 1000).Set("lengthLower", 0).Set("loopResistance", 250)
        .Set("module", 7).Set("pairCodes", {9, 9, 9, 9}).Set("pinout", 3).Set("nvp", {1, 2, 3, 4})
        .Set("returnLoss.table", {190, 180, 170, 160, 150, 140, 130, 120, 110, 100, 100, 90, 80})
        .Set("returnLoss.value", 100).Set("returnLoss.model", 4).Set("frequencies", {100, 1, 100, 1, 100})
        .Set("elfext.table", {-153, -120, -100, -80, -60, -40, -20, 0, 20, 40, 174, 180, 190}).Set("elfext.value", 174)
        .Set("elfext.model", 5)
        .Set("next.table", {653, 563, 532, 503, 473, 443, 413, 383, 353, 323, 300, 280, 260}).Set("next.value", 300)
        .Set("next.model", 5).Set("info", 2);
    return c;
}

SimImageTest BaseTest(const std::string& from, int job = 1)
{
    SimImageTest t;
    // The cable code 400 is the default code of LimitCableFields, so these tests find a cable
    // record. All four pair codes are non-zero, so every pair counts as present unless a case
    // overrides them.
    t.fields.Set("job", job).Set("cableCode", 400).Set("nearAdaptor", 100).Set("farAdaptor", 200)
        .Set("pairCodes", {0x12, 0x36, 0x45, 0x78}).SetText("from", from).SetText("to", "PANEL 7");
    return t;
}

// Each line keeps its own '\n', so comparisons can tell a missing line end from an empty line.
// Text that ends without a newline loses its last piece and fails the check below. Empty text
// gives no lines and passes.
Strings SplitLines(const std::string& text)
{
    Strings lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end + 1 - start));
    EXPECT_EQ(start, text.size()) << "the text ends inside a line";
    return lines;
}

class ImageText : public testing::Test {
protected:
    // Must run before Fetch, TransferText or Job. It copies the builder's three images into the
    // fixture and sets the model and its frequency plan, which the writers use for every later
    // call.
    void Load(const CQuorvexImageBuilder& b, const std::string& model = "QX2479")
    {
        const std::string test = b.TestImage(), cable = b.CableImage(), custom = b.CustomImage();
        images.test.assign(test.begin(), test.end());
        images.cable.assign(cable.begin(), cable.end());
        // The record count is whole 240-byte records. For example, 480 bytes count as 2 records
        // and any trailing part is dropped.
        images.cableRecords = static_cast<int>(cable.size() / 240);
        // At most 2400 bytes are copied into the fixed custom array. A shorter custom image leaves
        // the rest of the array as it was.
        std::copy_n(custom.begin(), std::min<std::size_t>(custom.size(), 2400), images.custom.begin());
        quorvex::RectifyImages(images, static_cast<int>(cable.size()));
        settings.model = model;
        settings.plan = quorvex::BuildFrequencyPlan(model);
    }
    // Unpacks and decodes the test named `from`, as the image road does before writing.
    void Fetch(const std::string& from)
    {
        // Walks the records in order and takes the first one that passes all three tests. A later
        // record with the same name is never reached.
        for (auto at = quorvex::FirstImageRecord(images.test); at; at = quorvex::NextImageRecord(images.test, *at)) {
            const auto body = quorvex::ImageBody(images.test, *at);
            // Skips bodies shorter than 122 bytes, bodies whose byte 1 lacks the 0x80 bit, and
            // bodies whose 18-byte name field at offset 54 differs from `from`.
            if (body.size() < 122 || !(body[1] & 0x80) || qimage::FieldText(body.subspan(54, 18)) != from) continue;
            // ASSERT_TRUE and FAIL inside this void helper leave only Fetch. The calling test goes
            // on, with its failure already recorded.
            ASSERT_TRUE(quorvex::UnpackTestRecord(images.test, *at, written.work));
            quorvex::DecodeSections(written.work);
            return;
        }
        FAIL() << "no test " << from;
    }
    std::string TransferText()
    {
        MemoryFile file;
        // Every call writes a fresh file from `written`. Any error that WriteTestText logs goes
        // into theGlobals.m_ErrorList, which several tests count afterwards.
        quorvex::WriteTestText(file, written, images, settings, theGlobals.m_ErrorList);
        return file.data;
    }
    // The lines from 9 on: the measurement lines.
    std::string MeasurementText()
    {
        const Strings lines = SplitLines(TransferText());
        std::string out;
        for (std::size_t n = 9; n < lines.size(); ++n) out += lines[n];
        return out;
    }
    std::size_t Job(const std::string& name) const
    {
        // Job records are reached by passing the last position back in, starting from nullopt. The
        // first job with a matching name wins.
        for (auto at = quorvex::NextJobRecord(images.test, std::nullopt); at; at = quorvex::NextJobRecord(images.test, at))
            if (quorvex::ImageJobName(images.test, *at) == name) return *at;
        ADD_FAILURE() << "no job " << name;
        // A missing job is recorded as a failure, but the test carries on with offset 0.
        return 0;
    }

    // Declared first, so it is constructed before the image members and destroyed after them.
    ScopedTesterGlobals globals;
    quorvex::Images images;
    quorvex::ImageTest written;
    quorvex::TextSettings settings;
};

// ---- Golden lines: job list, catalogue, transfer lines 0 to 10 ----

CQuorvexImageBuilder GoldenImages()
{
    // 94694400 seconds is 1096 days, that is 365 + 365 + 366. The catalogue shows this as
    // 01/01/1993 at 14:22:05, while A02, with no seconds set, shows 01/01/1990 at 00:00:00.
    SimImageTest a01 = BaseTest("A01", 1);
    a01.fields.SetText("to", "PANEL 7 PORT 12345").SetText("operator", "ANN").Set("farSerial", 123456)
        .Set("nearBattery", 912).Set("farBattery", 887).Set("nvp", {69, 69, 70, 5}).Set("flags", 0x0005)
        .Set("seconds", 94694400 + 14 * 3600 + 22 * 60 + 5).Set("wiremap.pins", {0, 1, 2, 3, 4, 5, 6, 7, 8})
        .Set("length.values", {452, 450, 459, 456});
    // Result 1 makes the catalogue letter F, where A01 gets P. The test's own cable name "MY
    // CABLE" replaces the record's name in full.
    SimImageTest a02 = BaseTest("A02", 1);
    a02.fields.Set("result", 1).SetText("cableName", "MY CABLE");
    SimImageTest a03 = BaseTest("A03", 1);  // deleted: not listed
    a03.active = false;
    SimImageTest a04 = BaseTest("A04", 1);  // left out of the catalogue, still counted
    a04.fields.Set("flags", 0x8000);
    SimImageTest h01 = BaseTest("H01", 3);
    h01.fields.Set("flags", 0x8000);
    CQuorvexImageBuilder b;
    // Job 4 is built inactive and never appears in the job list, while HIDDEN, job 3, does. The
    // tests are attached to jobs by their "job" field: A01 to A04 belong to SITE and H01 to
    // HIDDEN.
    b.Job(1, "SITE").Job(2, "YARD").Job(4, "OLD", false).Job(3, "HIDDEN").Test(a01).Test(a02).Test(a03).Test(a04)
        .Test(h01).Cable(LimitCableFields(400));
    return b;
}

TEST_F(ImageText, JobListCountsEachActiveJobsTests)
{
    Load(GoldenImages());
    // The file starts with stale data at position 4. The expectations show the writer replaces it
    // and rewinds to 0 instead of appending.
    MemoryFile file{"left over", 4};
    // The return value is the number of bytes written: 26 + 26 + 28 = 80 for the three lines
    // below.
    EXPECT_EQ(quorvex::WriteJobListText(images.test, file), 80);
    EXPECT_EQ(file.pos, 0u);
    EXPECT_EQ(file.data,
              "SITE,    3,    2,    0, A\n"
              "YARD,    0,    0,    0, A\n"
              "HIDDEN,    1,    1,    0, A\n");
}

TEST_F(ImageText, CatalogueListsActiveTestsNotLeftOut)
{
    Load(GoldenImages());
    MemoryFile file;
    // Returns true when it wrote at least one line. YARD has no tests and HIDDEN's only test is
    // left out, so both return false and write nothing.
    EXPECT_TRUE(quorvex::WriteCatalogLine(images, Job("SITE"), file));
    // The record's name is cut at 30 characters; a test's own name stands as it is.
    EXPECT_EQ(file.data,
              "A01, CAT 5E UTP 100 OHM PATCH CHANN, 01/01/1993, 14:22:05,  P, A\n"
              "A02, MY CABLE, 01/01/1990, 00:00:00,  F, A\n");
    MemoryFile none;
    EXPECT_FALSE(quorvex::WriteCatalogLine(images, Job("YARD"), none));
    EXPECT_FALSE(quorvex::WriteCatalogLine(images, Job("HIDDEN"), none));
    EXPECT_EQ(none.data, "");
}

struct GoldenCase {
    const char* model;
    Strings cableLines;  // lines 6 to 8
};
// gtest prints a parameter through PrintTo in failure messages, so a failing row shows only its
// model name.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.model; }

class ImageTextGolden : public ImageText, public testing::WithParamInterface<GoldenCase> {};

TEST_P(ImageTextGolden, TransferLinesAreTheTestersByteForByte)
{
    // Each model builds its own frequency plan in Load. The header lines stay the same for both
    // models, and only the three cable-table lines differ.
    Load(GoldenImages(), GetParam().model);
    Fetch("A01");
    // The far end's "to" text is written as 17 characters, "PANEL 7 PORT 1234". The batteries 912
    // and 887 appear as hundredths, 9.12 and 8.87. NVP 69 becomes 0.69, and 5 becomes "0. 5".
    Strings expected = {
        "A01, PANEL 7 PORT 1234, P\n",
        "ANN\n",
        "123456,    9.12,    8.87\n",
        "0.69, 0.69, 0.70, 0. 5\n",
        "Complete\n",
        "CAT 5E UTP 100 OHM PATCH CHANN,400,1300,18,54,69,120,3,100,200,2,0,5,69,69,70,5,100,1,100,1,100\n",
    };
    expected.insert(expected.end(), GetParam().cableLines.begin(), GetParam().cableLines.end());
    expected.push_back("12345678S,12345678.,0,P\n");
    // Lengths are tenths of a metre, so 452 is written as 45.2. Flag 0x0005 selects the wiremap
    // line and the length line in that order.
    expected.push_back("   45.2, P,   45.0, P,   45.9, P,   45.6, P\n");
    EXPECT_EQ(SplitLines(TransferText()), expected);
}

// In each table line the value and model come first and the table follows. For example,
// "300,5,653,..." is next.value 300, next.model 5, then 11 NEXT entries on QX2479 or 13 on QX2731.
const GoldenCase kGolden[] = {
    {"QX2479",
     {"7,0,1000,0,1150,850,5550,500,560,250,100,4,240,21,41,58,66,83,96,118,136,152,178,240\n",
      "300,5,653,563,532,503,473,443,413,383,353,323,300,61,3,611,491,421,371,321,261,211,161,111,71,61\n",
      "100,4,190,180,170,160,150,140,130,120,110,100,100,174,5,-153,-120,-100,-80,-60,-40,-20,0,20,40,174\n"}},
    {"QX2731",
     {"7,0,1000,0,1150,850,5550,500,560,250,100,4,240,21,41,58,66,83,96,118,136,152,178,240,300,330\n",
      "300,5,653,563,532,503,473,443,413,383,353,323,300,280,260,61,3,611,491,421,371,321,261,211,161,111,71,61,51,41\n",
      "100,4,190,180,170,160,150,140,130,120,110,100,100,90,80,174,5,-153,-120,-100,-80,-60,-40,-20,0,20,40,174,180,"
      "190\n"}},
};
// The generator makes each row's model its test name, for example
// Models/ImageTextGolden.TransferLinesAreTheTestersByteForByte/QX2479.
INSTANTIATE_TEST_SUITE_P(Models, ImageTextGolden, testing::ValuesIn(kGolden),
                         [](const auto& row) { return std::string(row.param.model); });

TEST_F(ImageText, NumbersIgnoreACommaDecimalLocale)
{
    Load(GoldenImages());
    Fetch("A01");
    const std::string plain = TransferText();
    // The locale is set before the second Fetch, so unpacking, decoding and writing all run under
    // the comma locale. The text must still match byte for byte and use '.' as the decimal point.
    ScopedLocale comma(kCommaLocale);
    Fetch("A01");
    EXPECT_EQ(TransferText(), plain);
    EXPECT_NE(plain.find("    9.12,    8.87\n"), std::string::npos);
}

TEST(QuorvexFormatTenths, PutsThePointBeforeTheLastDigit)
{
    // With width 6 a value that fits takes 7 characters, padded on the left. A zero integer part
    // is written as nothing, as 5 becomes "     .5". 1234567 needs more room and widens to 8
    // characters.
    const std::pair<long, const char*> kCases[] = {{123, "   12.3"}, {5, "     .5"}, {-15, "   -1.5"}, {1234567, "123456.7"}};
    for (const auto& [value, text] : kCases) {
        // Starting from "stale" shows that FormatTenths replaces `out` rather than appending to
        // it.
        std::string out = "stale";
        quorvex::FormatTenths(value, 6, out);
        EXPECT_EQ(out, text) << value;
    }
}

// ---- One row per measurement flag: the section's bytes in, the measurement lines out ----

struct ImageLineCase {
    const char* name;
    // Runs after BaseTest and after the row's cableCode is set, so a row can still override any
    // field, including the pair codes.
    std::function<void(SimImageTest&)> fill;  // flags and section fields
    const char* lines;                        // the lines from 9 on
    // The cable record is built with this code, so the test always finds a record. The fibre rows
    // use codes 600 to 605.
    int cableCode = 400;
    int cableType = 1300;
    // The number of ELFEXT sets in the test record. Only the two-set row uses 2.
    int sets = 1;
};
void PrintTo(const ImageLineCase& c, std::ostream* out) { *out << c.name; }

class ImageTextLine : public ImageText, public testing::WithParamInterface<ImageLineCase> {};

TEST_P(ImageTextLine, WritesTheSectionAsTheTesterWould)
{
    SimImageTest t = BaseTest("T1");
    // `sets` has to be set before the fields are filled, since it is copied from the row.
    t.sets = GetParam().sets;
    t.fields.Set("cableCode", GetParam().cableCode);
    // The row's fill runs last, so its "flags" and "pairCodes" replace BaseTest's.
    GetParam().fill(t);
    CQuorvexImageBuilder b;
    b.Job(1, "SITE").Test(t).Cable(LimitCableFields(GetParam().cableCode, GetParam().cableType));
    Load(b);
    Fetch("T1");
    EXPECT_EQ(MeasurementText(), GetParam().lines);
    // Rows with a matching cable record must not log anything to the error list.
    EXPECT_TRUE(theGlobals.m_ErrorList.IsEmpty());
}

// Result fields are per-item bit masks, with bit 0 standing for the first item written. For
// example, resistance.result 2 fails only the second pair, "     .5, F", and length.result 4 fails
// the third.
const ImageLineCase kLines[] = {
    {"Wiremap",
     [](SimImageTest& t) { t.fields.Set("flags", 0x0001).Set("wiremap.pins", {0, 1, 2, 3, 4, 5, 6, 7, 8}).Set("wiremap.result", 1); },
     "12345678S,12345678.,0,F\n"},
    {"Resistance",
     [](SimImageTest& t) { t.fields.Set("flags", 0x0002).Set("resistance.values", {123, 5, -15, 1000}).Set("resistance.result", 2); },
     "   12.3, P,     .5, F,   -1.5, P,  100.0, P\n"},
    {"LengthUnderFiveMetres",
     [](SimImageTest& t) { t.fields.Set("flags", 0x0004).Set("length.values", {49, 50, 1000, 0}).Set("length.result", 4); },
     "< 5m, P,    5.0, P,  100.0, F,< 5m, P\n"},
    {"LengthOfTypeNeverShort",
     [](SimImageTest& t) { t.fields.Set("flags", 0x0004).Set("length.values", {49, 50, 1000, 0}).Set("length.result", 4); },
     "    4.9, P,    5.0, P,  100.0, F,     .0, P\n", 400, 495},
    {"CapacitanceOutOfRangeAbove1550000",
     [](SimImageTest& t) {
         // Flag 0x000C writes the length line and then the capacitance line. Pair 1's length of
         // 4.9 m also puts "< 5m" on its capacitance, and 1550001 is one past the largest value
         // written.
         t.fields.Set("flags", 0x000C).Set("length.values", {49, 100, 100, 100})
             .Set("capacitance.values", {12345, 1550000, 1550001, 0});
     },
     "< 5m, P,   10.0, P,   10.0, P,   10.0, P\n< 5m, P,155000.0, P, <OOR>, P,     .0, P\n"},
    {"NextOfPresentCombinationsOnBothEnds",
     [](SimImageTest& t) {
         // Pair 4 is absent, so of the six combination slots (1-2, 1-3, 1-4, 2-3, 2-4, 3-4) only
         // 0, 1 and 3 are written. End 0 gives 41.2, 40.0 and 38.0, skipping the 999 in slot 2.
         // Result 0x08 fails slot 3 and 0x01 fails end 1's slot 0.
         t.fields.Set("flags", 0x0010).Set("pairCodes", {0x12, 0x36, 0x45, 0})
             .Set("next.end0.values", {412, 400, 999, 380, 999, 999}).Set("next.end0.indexes", {202, 477, 202, 202})
             .Set("next.end0.result", 0x08).Set("next.end1.values", {420, 410, 0, 390})
             .Set("next.end1.indexes", {477, 477, 0, 477}).Set("next.end1.result", 0x01);
     },
     "   41.2,  31.25,    38.3, P,   40.0, 100.00,    32.3, P,   38.0,  31.25,    38.3, F,   42.0, 100.00,    32.3, F,"
     "   41.0, 100.00,    32.3, P,   39.0, 100.00,    32.3, P\n"},
    {"Attenuation",
     [](SimImageTest& t) {
         // Attenuation limits come from the attenuation table: entry 7 (136) at index 202 and
         // entry 9 (178) at index 477. Result 2 fails the second pair.
         t.fields.Set("flags", 0x0020).Set("attenuation.values", {100, 200, 300, 400})
             .Set("attenuation.indexes", {202, 477, 202, 477}).Set("attenuation.result", 2);
     },
     "   10.0,  31.25,    13.6, P,   20.0, 100.00,    17.8, F,   30.0,  31.25,    13.6, P,   40.0, 100.00,    17.8, P\n"},
    {"Acr",
     [](SimImageTest& t) {
         // End 0 has no result field, so all four pass. End 1's 0x08 fails its fourth value. The
         // limits are ACR entries 7 and 9, 161 and 71.
         t.fields.Set("flags", 0x0040).Set("acr.end0.values", {300, 310, 320, 330}).Set("acr.end0.indexes", {202, 202, 202, 202})
             .Set("acr.end1.values", {340, 350, 360, 370}).Set("acr.end1.indexes", {477, 477, 477, 477})
             .Set("acr.end1.result", 0x08);
     },
     "   30.0,  31.25,   16.1, P,   31.0,  31.25,   16.1, P,   32.0,  31.25,   16.1, P,   33.0,  31.25,   16.1, P,"
     "   34.0, 100.00,    7.1, P,   35.0, 100.00,    7.1, P,   36.0, 100.00,    7.1, P,   37.0, 100.00,    7.1, F\n"},
    {"ReturnLoss",
     [](SimImageTest& t) {
         // Return-loss entries 7 and 9 are 120 and 110, yet 100.00 MHz shows 10.0. With the
         // 100-value entries at 9 and 10, the line shows entry 9's neighbour only as the expected
         // text gives it.
         t.fields.Set("flags", 0x0080).Set("returnLoss.end0.values", {180, 170, 160, 150})
             .Set("returnLoss.end0.indexes", {202, 202, 477, 477}).Set("returnLoss.end0.result", 1)
             .Set("returnLoss.end1.values", {140, 130, 120, 110}).Set("returnLoss.end1.indexes", {477, 477, 477, 477});
     },
     "   18.0,  31.25,   12.0, F,   17.0,  31.25,   12.0, P,   16.0, 100.00,   10.0, P,   15.0, 100.00,   10.0, P,"
     "   14.0, 100.00,   10.0, P,   13.0, 100.00,   10.0, P,   12.0, 100.00,   10.0, P,   11.0, 100.00,   10.0, P\n"},
    {"ImpedanceOutOfRangeAtMost199AndAbove2500",
     [](SimImageTest& t) {
         // Flag 0x0104 writes length and then impedance. 199 and 2501 are written as <OOR>, 200 as
         // 20.0, and pair 4, shorter than 5 m, as "< 5m".
         t.fields.Set("flags", 0x0104).Set("length.values", {1000, 1000, 1000, 49})
             .Set("impedance.values", {199, 200, 2501, 1000}).Set("impedance.result", 1);
     },
     "  100.0, P,  100.0, P,  100.0, P,< 5m, P\n <OOR>, F,   20.0, P, <OOR>, P,< 5m, P\n"},
    {"DelayAndSkew",
     [](SimImageTest& t) {
         // Delay and skew are tenths: 555 gives 55.5 and 12 gives 1.2. Pair 4 is under 5 m, so its
         // entry is "< 5m, 0". Result 4 fails pair 3.
         t.fields.Set("flags", 0x0204).Set("length.values", {1000, 1000, 1000, 49})
             .Set("delay.delays", {555, 540, 5550, 10}).Set("delay.skews", {12, 10, 0, 5}).Set("delay.result", 4);
     },
     "  100.0, P,  100.0, P,  100.0, P,< 5m, P\n   55.5,     1.2, P,   54.0,     1.0, P,  555.0,      .0, F,< 5m, 0, P\n"},
    {"PowerSumNextThreeDecibelsBelowNext",
     [](SimImageTest& t) {
         // Power-sum NEXT limits are the NEXT limits less 3.0 dB: 38.3 - 3.0 = 35.3 at index 202
         // and 32.3 - 3.0 = 29.3 at index 477.
         t.fields.Set("flags", 0x0400).Set("psNext.end0.values", {320, 330, 340, 350}).Set("psNext.end0.indexes", {202, 202, 202, 202})
             .Set("psNext.end1.values", {300, 310, 290, 280}).Set("psNext.end1.indexes", {477, 477, 477, 477})
             .Set("psNext.end1.result", 2);
     },
     "   32.0,  31.25,   35.3, P,   33.0,  31.25,   35.3, P,   34.0,  31.25,   35.3, P,   35.0,  31.25,   35.3, P,"
     "   30.0, 100.00,   29.3, P,   31.0, 100.00,   29.3, F,   29.0, 100.00,   29.3, P,   28.0, 100.00,   29.3, P\n"},
    {"PowerSumAcr",
     [](SimImageTest& t) {
         // Power-sum ACR limits are the ACR limits less 3.0 dB: 16.1 - 3.0 = 13.1 and 7.1 - 3.0 =
         // 4.1.
         t.fields.Set("flags", 0x0800).Set("psAcr.end0.values", {150, 140, 130, 120}).Set("psAcr.end0.indexes", {202, 202, 202, 202})
             .Set("psAcr.end0.result", 1).Set("psAcr.end1.values", {60, 50, 40, 30})
             .Set("psAcr.end1.indexes", {477, 477, 477, 477});
     },
     "   15.0,  31.25,   13.1, F,   14.0,  31.25,   13.1, P,   13.0,  31.25,   13.1, P,   12.0,  31.25,   13.1, P,"
     "    6.0, 100.00,    4.1, P,    5.0, 100.00,    4.1, P,    4.0, 100.00,    4.1, P,    3.0, 100.00,    4.1, P\n"},
    {"SingleValue", [](SimImageTest& t) { t.fields.Set("flags", 0x1000).Set("h.value", 123).Set("h.result", 1); },
     " 12.3, F\n"},
    {"SingleValueNegative", [](SimImageTest& t) { t.fields.Set("flags", 0x1000).Set("h.value", -5); }, " -0.5, P\n"},
    {"ElfextOfPresentOrderedCombinations",
     [](SimImageTest& t) {
         // Two pairs are present, so only slots 0 and 3 are written. ELFEXT entries 7 and 9 are 0
         // and 40, which gives ".0" at 31.25 MHz and "4.0" at 100 MHz. Bit 0x0008 fails slot 3.
         t.fields.Set("flags", 0x2000).Set("pairCodes", {0x12, 0x36, 0, 0})
             .Set("elfext.set0.values", {300, 0, 0, 310}).Set("elfext.set0.indexes", {202, 0, 0, 477})
             .Set("elfext.set0.result", 0x0008);
     },
     "   30.0,  31.25,      .0, P,   31.0, 100.00,     4.0, F\n"},
    {"ElfextAndPowerSumElfextTwoSets",
     [](SimImageTest& t) {
         // Flag 0x6000 writes ELFEXT and power-sum ELFEXT on separate lines, each with both sets
         // in turn. Power-sum limits are 3.0 below ELFEXT: 0.0 - 3.0 = -3.0 and 4.0 - 3.0 = 1.0.
         t.fields.Set("flags", 0x6000).Set("pairCodes", {0x12, 0x36, 0, 0})
             .Set("elfext.set0.values", {300, 0, 0, 310}).Set("elfext.set0.indexes", {202, 0, 0, 477})
             .Set("elfext.set0.result", 0x0008).Set("elfext.set1.values", {320, 0, 0, 330})
             .Set("elfext.set1.indexes", {477, 0, 0, 202}).Set("elfext.set1.result", 0x0001)
             .Set("psElfext.set0.values", {200, 210}).Set("psElfext.set0.indexes", {202, 477})
             .Set("psElfext.set0.result", 2).Set("psElfext.set1.values", {220, 230})
             .Set("psElfext.set1.indexes", {477, 477});
     },
     "   30.0,  31.25,      .0, P,   31.0, 100.00,     4.0, F,   32.0, 100.00,     4.0, F,   33.0,  31.25,      .0, P\n"
     "   20.0,  31.25,   -3.0, P,   21.0, 100.00,    1.0, F,   22.0, 100.00,    1.0, P,   23.0, 100.00,    1.0, P\n",
     400, 1300, 2},
    {"NoPairPresentLeavesBareLineEnds",
     [](SimImageTest& t) {
         // With no pair present, each of the three selected measurements writes only its line end.
         t.fields.Set("flags", 0x0016).Set("pairCodes", {0, 0, 0, 0}).Set("resistance.values", {1, 2, 3, 4});
     },
     "\n\n\n"},
    // Fibre: the loss, its limit, the mode and the fibre name; 600's limit is the test's own.
    {"Fibre600",
     [](SimImageTest& t) {
         // Fibre values are hundredths, so 50 gives 0.50. The limit 1.50 is the attenuation word
         // 150. Although the flags select every section, the expected text is the single fibre
         // line.
         t.fields.Set("flags", 0x0FFF).Set("nvp", {3, 0, 0, 0}).Set("attenuation.values", {50, 75})
             .Set("attenuation.indexes", {1}).Set("attenuation.words", {150, 200}).Set("attenuation.result", 1);
     },
     " 0.50,  1.50, MID, 1550 nm, F\n", 600},
    {"Fibre602TwoWavelengths",
     [](SimImageTest& t) {
         // Code 602 writes two wavelengths on one line, each with its own value and limit word: 50
         // with 150, and 75 with 200.
         t.fields.Set("flags", 0x0020).Set("attenuation.values", {50, 75}).Set("attenuation.indexes", {1})
             .Set("attenuation.words", {150, 200}).Set("attenuation.result", 1);
     },
     " 0.50,  1.50, 62.5u, 850 nm, F,  0.75,  2.00, 62.5u, 1300 nm, P\n", 602},
    {"Fibre605SingleMode",
     [](SimImageTest& t) {
         t.fields.Set("flags", 0x0020).Set("attenuation.values", {50, 75}).Set("attenuation.indexes", {1})
             .Set("attenuation.words", {150, 200}).Set("attenuation.result", 1);
     },
     " 0.50,  1.50, 8-9u, 1310 nm, F\n", 605},
    {"Fibre601MultiModeFifty",
     [](SimImageTest& t) {
         // With no index set, the row still writes its mode and wavelength texts. Result 2 fails
         // nothing of the one wavelength written.
         t.fields.Set("flags", 0x0020).Set("attenuation.values", {50, 75}).Set("attenuation.words", {150, 200})
             .Set("attenuation.result", 2);
     },
     " 0.50,  1.50, 50u, 850 nm, P\n", 601},
    // Both indexes are words of the image; outside their tables they name nothing.
    {"FibreIndexesOutsideTheTables",
     [](SimImageTest& t) {
         // NVP 12 and index 9 select no text, so the mode and wavelength fields are written empty
         // between their commas.
         t.fields.Set("flags", 0x0020).Set("nvp", {12, 0, 0, 0}).Set("attenuation.values", {50}).Set("attenuation.indexes", {9})
             .Set("attenuation.words", {150}).Set("attenuation.result", 1);
     },
     " 0.50,  1.50, , , F\n", 600},
};
// The generator uses each row's name as its test name, for example
// Flags/ImageTextLine.WritesTheSectionAsTheTesterWould/Wiremap.
INSTANTIATE_TEST_SUITE_P(Flags, ImageTextLine, testing::ValuesIn(kLines),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- The wiremap decoder ----

struct ImageWiremapCase {
    const char* name;
    int adaptor;                        // the test's near-end adaptor code
    std::array<std::uint8_t, 9> pins;   // pin bytes of positions 1-8 and the shield
    std::uint16_t wordA, wordB;         // far-end pin nibbles
    int shieldPosition, shieldCode;
    // Expected texts. The "stale" start values in the test show that DecodeWiremap replaces both
    // outputs.
    const char* pinText;
    const char* faultText;
};
void PrintTo(const ImageWiremapCase& c, std::ostream* out) { *out << c.name; }

class ImageTextWiremap : public ImageText, public testing::WithParamInterface<ImageWiremapCase> {};

TEST_P(ImageTextWiremap, DecodesPinAndFaultTexts)
{
    // Each row fixes the near adaptor, the far-end words and the shield fields, then checks only
    // the two decoded texts and that no split pair is reported.
    const ImageWiremapCase& c = GetParam();
    SimImageTest t = BaseTest("T1");
    t.fields.Set("flags", 0x0001).Set("nearAdaptor", c.adaptor).Set("wiremapA", c.wordA).Set("wiremapB", c.wordB)
        .Set("wiremap.shieldPosition", c.shieldPosition).Set("wiremap.shieldCode", c.shieldCode);
    // The pin bytes are widened into a vector because the field setter is called with int64 lists.
    std::vector<std::int64_t> pins(c.pins.begin(), c.pins.end());
    t.fields.Set("wiremap.pins", pins);
    CQuorvexImageBuilder b;
    b.Job(1, "SITE").Test(t).Cable(LimitCableFields(400));
    Load(b);
    Fetch("T1");
    // DecodeWiremap reads the test cable that FillTestCable fills, so that call has to succeed
    // first.
    ASSERT_TRUE(quorvex::FillTestCable(images, written.work, written.cable));
    std::string pinText = "stale", faultText = "stale";
    int split = -1;
    quorvex::DecodeWiremap(written, settings.plan, pinText, faultText, split);
    EXPECT_EQ(pinText, c.pinText);
    EXPECT_EQ(faultText, c.faultText);
    // Every row expects split 0, including the row whose pin text shows a split.
    EXPECT_EQ(split, 0);
}

constexpr std::uint16_t kNoFarPins = 0xFFFF;  // every nibble 15: no short, no split
// Position n holds pin n+1, the eighth holds pin 0 and the shield holds 8. The adaptor rows then
// differ only in the order their fault text shows.
constexpr std::array<std::uint8_t, 9> kRotated = {1, 2, 3, 4, 5, 6, 7, 0, 8};

// These cases run under the adaptors built in, for example 800, 900, 1200, 0x8001 and 3300. The
// odd codes 9999 and 5000 show the fallbacks: 9999 decodes as adaptor 700, and 5000 keeps the
// rotation in straight order.
const ImageWiremapCase kWiremaps[] = {
    {"StraightWithBothWordsZero", 100, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0, 0, 0, 0, "12345678S", "12345678."},
    // Pin 3 open at position 3; its bit and its label's are open.
    {"Open", 0, {0, 1, 0x82, 3, 4, 5, 6, 7, 8}, 0, 0, 0, 0, "12a45678S", "12345678."},
    {"SplitPairThreeSix", 0, {0, 1, 0x7F, 3, 4, 0x7F, 6, 7, 8}, 0xF5FF, 0xFF2F, 0, 0, "12.45.78S", "12a45a78."},
    // Position 1 shorted to pin 2: the short text names position 1 (B) at pin 2.
    {"Short", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0xFFF1, kNoFarPins, 0, 0, "12345678S", "12345678..B........"},
    // The shield found at position 9: the fault text's ninth character is its S.
    {"ShieldFound", 0, {0, 1, 2, 3, 4, 5, 6, 7, 0x7F}, 0, 0, 8, 36, "12345678S", "12345678S"},
    {"ShieldNotFoundElsewhere", 0, {0, 1, 2, 3, 4, 5, 6, 7, 0x7F}, 0, 0, 7, 36, "12345678S", "12345678."},
    // Each position wired to the next one's pin: the fault text shows each adaptor's order.
    {"Adaptor800", 800, kRotated, 0, 0, 0, 0, "12345678S", "27634185."},
    {"Adaptor900", 900, kRotated, 0, 0, 0, 0, "12345678S", "23614785."},
    {"Adaptor9999IsAdaptor700", 9999, kRotated, 0, 0, 0, 0, "12345678S", "27614583."},
    {"NoAdaptorPinsStraight", 5000, kRotated, 0, 0, 0, 0, "12345678S", "23456781."},
    // The adaptor's positions without a pin (its 0 entries) are no connection.
    {"Adaptor1200PositionsWithoutPins", 1200, kRotated, 0, 0, 0, 0, "12345678S", "..6.45..."},
    {"BuiltAdaptorOrderOne", 0x8001, kRotated, 0, 0, 0, 0, "12345678S", "25674183."},
    {"BuiltAdaptor3300OrderFour", 3300, kRotated, 0, 0, 0, 0, "12345678S", "23614785."},
    {"BitFifteenOfClassFourIsNoBuiltAdaptor", 0x8401, kRotated, 0, 0, 0, 0, "12345678S", "23456781."},
    // Bytes outside the adaptor's eight pins, and a far-end pin number of 8, connect nothing.
    // The shield is found at position 3, but its pin byte (0xFF) is no pin either.
    {"PinBytesPastThePins", 0, {0x7E, 0x80 | 0x7E, 0x7F, 0x08, 4, 5, 6, 7, 0x8F}, 0, 0, 2, 0x7FFC, "12345678S",
     "..S.5678."},
    {"FarPinEightSplitsNothing", 0, {0, 1, 0x7F, 3, 4, 5, 6, 7, 8}, 0xF8FF, kNoFarPins, 0, 0, "12345678S",
     "12.45678."},
};
INSTANTIATE_TEST_SUITE_P(Cases, ImageTextWiremap, testing::ValuesIn(kWiremaps),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ImageText, FoundShieldAndAdaptorAliasChangeTheRecords)
{
    SimImageTest t = BaseTest("T1");
    // The shield is found at position 9, with code 36, under adaptor 9999, so decoding changes
    // both the cable record and the working record.
    t.fields.Set("flags", 0x0001).Set("nearAdaptor", 9999).Set("wiremap.pins", {0, 1, 2, 3, 4, 5, 6, 7, 0x7F})
        .Set("wiremap.shieldPosition", 8).Set("wiremap.shieldCode", 36);
    CQuorvexImageBuilder b;
    b.Job(1, "SITE").Test(t).Cable(LimitCableFields(400));
    Load(b);
    Fetch("T1");
    const Strings lines = SplitLines(TransferText());
    // Nine header lines plus the single wiremap line.
    ASSERT_EQ(lines.size(), 10u);
    // The first 59 characters end with the near adaptor's 9999, which shows the line is written
    // from the record as it stood before decoding.
    EXPECT_EQ(lines[5].substr(0, 59), "CAT 5E UTP 100 OHM PATCH CHANN,400,1300,18,54,69,120,3,9999") << "written before";
    // Word 4 of the test cable holds the near adaptor after decoding, now 700.
    EXPECT_EQ(qimage::UWord(written.cable, 4), 700);
    // Byte 130 is the ninth wiremap pin byte, with the pins starting at offset 122. The code 36
    // divided by 4 gives 9.
    EXPECT_EQ(written.work.bytes[130], 9) << "the shield's pin byte takes a quarter of its code";
}

struct SplitCase {
    const char* name;
    std::uint16_t flags;
    // Written to the working record at bytes 120 and 121. The test reads them back after decoding.
    std::array<std::int64_t, 2> cached;  // split-pair bytes of the record
    std::int64_t end1Third;              // combination 1-3's third-block value at end 1
    int expected;
    std::array<int, 2> remembered;
};
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class ImageTextSplitPair : public ImageText, public testing::WithParamInterface<SplitCase> {};

// NEXT limits at index 202 are 38.3 dB: a third-block value of 11.2 lies 27.1 below.
TEST_P(ImageTextSplitPair, NumbersTheCombinationOfTheSplitPair)
{
    // Flag 0x0010 adds NEXT to the wiremap. Without it the split pair is only taken from the
    // cached bytes, never searched for.
    const SplitCase& c = GetParam();
    SimImageTest t = BaseTest("T1");
    t.fields.Set("flags", c.flags).Set("split", {c.cached[0], c.cached[1]}).Set("wiremap.pins", {0, 1, 2, 3, 4, 5, 6, 7, 8})
        .Set("next.end0.indexes", {202, 202}).Set("next.end0.words", {112, 112, 999, 999, 999, 999})
        .Set("next.end1.indexes", {202, 202}).Set("next.end1.words", {200, c.end1Third, 999, 999, 999, 999});
    CQuorvexImageBuilder b;
    b.Job(1, "SITE").Test(t).Cable(LimitCableFields(400));
    Load(b);
    Fetch("T1");
    ASSERT_TRUE(quorvex::FillTestCable(images, written.work, written.cable));
    std::string pins, faults;
    int split = -1;
    quorvex::DecodeWiremap(written, settings.plan, pins, faults, split);
    EXPECT_EQ(split, c.expected);
    // A found split pair is remembered in bytes 120 and 121, and is stored as {0, 2} by the second
    // row. A known pair is left as it was.
    EXPECT_EQ(written.work.bytes[120], c.remembered[0]);
    EXPECT_EQ(written.work.bytes[121], c.remembered[1]);
}

// A non-zero cached pair {1, 3} gives 5 without any search. A search that finds nothing leaves 0,
// and so does a test without NEXT.
const SplitCase kSplits[] = {
    {"KnownByTheTester", 0x0001, {1, 3}, 111, 5, {1, 3}},
    {"FoundBelowBothEndsLimits", 0x0011, {0, 0}, 111, 2, {0, 2}},
    {"NotFoundAtMarginExactly", 0x0011, {0, 0}, 113, 0, {0, 0}},
    {"NotSearchedWithoutNext", 0x0001, {0, 0}, 111, 0, {0, 0}},
};
INSTANTIATE_TEST_SUITE_P(Cases, ImageTextSplitPair, testing::ValuesIn(kSplits),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- Margin marks ----

// Each measurement's first value and frequency index in the working record.
struct ItemPlace {
    std::uint16_t flag;
    std::size_t value;
    std::size_t index;  // 0: none
    bool wide;          // a 32-bit value
};
// Offsets into the working record. A measurement's result byte follows its values: resistance
// values from 138 have results at 146, which the whole-test cases set.
constexpr ItemPlace kPlaces[] = {
    {0x0001, 122, 0, false}, {0x0002, 138, 0, false}, {0x0004, 148, 0, false}, {0x0008, 158, 0, true},   {0x0010, 176, 188, false},
    {0x0020, 252, 260, false}, {0x0040, 278, 286, false}, {0x0080, 314, 322, false}, {0x0100, 366, 0, false},
    {0x0200, 376, 0, false}, {0x0400, 396, 404, false}, {0x0800, 448, 456, false}, {0x1000, 484, 0, false},
    {0x2000, 488, 512, false}, {0x4000, 636, 644, false},
};

struct MarginCase {
    const char* name;
    std::uint16_t flag;
    const char* model;
    // The raw word put at the item's value offset. An example is 376 for NEXT, which is 37.6 dB.
    int value;
    char mark;
    int index = 202;
    // Cable words overwritten after SetUpCable, as word index and value. Word 118 is the
    // information word and word 0 the cable code.
    std::vector<std::pair<std::size_t, int>> cable = {};  // test cable words changed
    int skew = 0;
};
void PrintTo(const MarginCase& c, std::ostream* out) { *out << c.name; }

// A test cable with flat limit tables, so that every index has the same limits.
class ImageTextMarks : public ImageText {
protected:
    // Every table entry is the same, so any frequency index gives one limit. NEXT, for example, is
    // 38.3 dB at index 202 and at index 41. The cable and working records are cleared first, so
    // words not set here read as 0.
    void SetUpCable(const std::string& model)
    {
        settings.model = model;
        settings.plan = quorvex::BuildFrequencyPlan(model);
        written.cable.fill(0);
        auto put = [&](std::size_t word, int v) { qimage::PutWord(written.cable, 2 * word, static_cast<std::uint16_t>(v)); };
        put(0, 400);
        put(1, 1300);
        for (int i = 0; i < 13; ++i) {
            put(20 + i, 161);  // ACR
            put(35 + i, 240);  // attenuation
            put(68 + i, 100);  // return loss
            put(88 + i, 174);  // ELFEXT
            put(103 + i, 383);  // NEXT
        }
        put(52, 100);   // capacitance
        put(53, 100);   // delay
        put(54, 50);    // skew
        put(55, 1150);  // impedance upper and lower
        put(56, 850);
        put(57, 1000);  // length upper
        put(59, 100);   // loop resistance
        // The allowance byte. The NoAllowance case clears it through word 119, that is bytes 238
        // and 239, and then no item is ever marked.
        written.cable[238] = 10;  // allowance
        written.work.bytes.fill(0);
    }
    void PutItem(std::uint16_t flag, int value, int index, int skew = 0)
    {
        // The flag must be listed in kPlaces. Otherwise the assertion stops PutItem and nothing is
        // written.
        const auto place = std::find_if(std::begin(kPlaces), std::end(kPlaces), [&](const ItemPlace& p) { return p.flag == flag; });
        ASSERT_NE(place, std::end(kPlaces));
        qimage::PutWord(written.work.bytes, place->value, static_cast<std::uint16_t>(value));
        // Only wide items store the upper 16 bits, in the next word. Without this, capacitances
        // over 65535 would lose their top half.
        if (place->wide) qimage::PutWord(written.work.bytes, place->value + 2, static_cast<std::uint16_t>(value >> 16));
        if (place->index) qimage::PutWord(written.work.bytes, place->index, static_cast<std::uint16_t>(index));
        // Delay items also carry a skew word at offset 384, read for the skew half of the delay
        // rule.
        if (flag == 0x0200) qimage::PutWord(written.work.bytes, 384, static_cast<std::uint16_t>(skew));
    }
};

class ImageTextMargin : public ImageTextMarks, public testing::WithParamInterface<MarginCase> {};

TEST_P(ImageTextMargin, MarksWithinTheTolerance)
{
    const MarginCase& c = GetParam();
    SetUpCable(c.model);
    // The overrides are applied before the item is stored, so they can change the cable code, the
    // information word or the limits that MarginMark reads.
    for (auto [word, v] : c.cable) qimage::PutWord(written.cable, 2 * word, static_cast<std::uint16_t>(v));
    PutItem(c.flag, c.value, c.index, c.skew);
    EXPECT_EQ(quorvex::MarginMark(written, settings, c.flag, 0, 0), c.mark);
}

// Tolerances differ by model. NEXT is marked when 383 - value is at most 7 tenths on QX2479, so
// 376 gives '*' and 375 gives ' '. On QX2731 the gap is at most 2, so 381 gives '*'. Skew works
// the same way: 50 - 43 = 7 marks and 50 - 42 = 8 does not.
const MarginCase kMargins[] = {
    // Loop resistance: (100 - value) x 100 / 100 percent, within 1.
    {"ResistanceAtTolerance", 0x0002, "QX2479", 99, '*'},
    {"ResistanceAboveItsLimit", 0x0002, "QX2731", 101, '*'},
    {"ResistancePastTolerance", 0x0002, "QX2479", 98, ' '},
    // Length: (1000 + 100 - value) x 100 / 1000 percent, within 5.
    {"LengthAtTolerance", 0x0004, "QX2479", 1050, '*', 202, {{118, 0}}},
    {"LengthPastTolerance", 0x0004, "QX2479", 1040, ' ', 202, {{118, 0}}},
    // With information bit 1: from the limit to 115 % of it.
    {"LengthRangeTop", 0x0004, "QX2479", 1150, '*', 202, {{118, 2}}},
    {"LengthRangePastTop", 0x0004, "QX2479", 1151, ' ', 202, {{118, 2}}},
    {"LengthRangeBelowLimit", 0x0004, "QX2479", 999, ' ', 202, {{118, 2}}},
    {"CapacitanceAtTolerance", 0x0008, "QX2479", 98, '*'},
    {"CapacitancePastTolerance", 0x0008, "QX2731", 97, ' '},
    // NEXT: 38.3 dB limit minus the value, within 0.7 dB (0.2 on a QX2731).
    {"NextAtTolerance", 0x0010, "QX2479", 376, '*'},
    {"NextPastTolerance", 0x0010, "QX2479", 375, ' '},
    {"NextAtToleranceQX2731", 0x0010, "QX2731", 381, '*'},
    {"NextPastToleranceQX2731", 0x0010, "QX2731", 380, ' '},
    // Code 417 is judged exactly up to index 40.
    {"NextExemptExact", 0x0010, "QX2479", 383, '*', 40, {{0, 417}}},
    {"NextExemptOneTenthOff", 0x0010, "QX2479", 382, ' ', 40, {{0, 417}}},
    {"NextExemptionEndsAtIndex41", 0x0010, "QX2479", 376, '*', 41, {{0, 417}}},
    {"AttenuationAtTolerance", 0x0020, "QX2479", 233, '*'},
    {"AttenuationPastTolerance", 0x0020, "QX2479", 232, ' '},
    {"AttenuationAtToleranceQX2731", 0x0020, "QX2731", 238, '*'},
    {"AttenuationPastToleranceQX2731", 0x0020, "QX2731", 237, ' '},
    {"AttenuationLimitOfThreeDecibelsNeverMarks", 0x0020, "QX2479", 30, ' ', 202,
     {{35 + 6, 30}, {35 + 7, 30}, {35 + 8, 30}}},
    {"AcrNeverMarked", 0x0040, "QX2479", 161, ' '},
    {"ReturnLossAtTolerance", 0x0080, "QX2731", 98, '*'},
    {"ReturnLossPastTolerance", 0x0080, "QX2731", 97, ' '},
    {"ReturnLossAtToleranceOtherModels", 0x0080, "QX2479", 93, '*'},
    {"ReturnLossPastToleranceOtherModels", 0x0080, "QX2479", 92, ' '},
    // Impedance: either limit within 5.0 ohms.
    {"ImpedanceUpperAtTolerance", 0x0100, "QX2479", 1100, '*'},
    {"ImpedanceLowerAtTolerance", 0x0100, "QX2731", 900, '*'},
    {"ImpedanceBetweenPastTolerance", 0x0100, "QX2479", 1099, ' '},
    // Delay within 3 % of 10.0, or skew within 0.7 (0.2) of 5.0.
    {"DelayAtTolerance", 0x0200, "QX2479", 97, '*'},
    {"DelayPastTolerance", 0x0200, "QX2479", 96, ' '},
    {"SkewAtTolerance", 0x0200, "QX2479", 0, '*', 202, {}, 43},
    {"SkewPastTolerance", 0x0200, "QX2479", 0, ' ', 202, {}, 42},
    {"SkewAtToleranceQX2731", 0x0200, "QX2731", 0, '*', 202, {}, 48},
    {"SkewPastToleranceQX2731", 0x0200, "QX2731", 0, ' ', 202, {}, 47},
    // Power-sum NEXT: 3.0 dB below NEXT, exemption by its own index.
    {"PowerSumNextAtTolerance", 0x0400, "QX2479", 346, '*'},
    {"PowerSumNextPastTolerance", 0x0400, "QX2479", 345, ' '},
    {"PowerSumNextAtToleranceQX2731", 0x0400, "QX2731", 351, '*'},
    {"PowerSumNextPastToleranceQX2731", 0x0400, "QX2731", 350, ' '},
    {"PowerSumNextExemptExact", 0x0400, "QX2479", 353, '*', 40, {{0, 417}}},
    {"PowerSumNextExemptOff", 0x0400, "QX2479", 352, ' ', 40, {{0, 417}}},
    {"PowerSumAcrNeverMarked", 0x0800, "QX2479", 131, ' '},
    {"SingleValueNeverMarked", 0x1000, "QX2479", 0, ' '},
    {"WiremapNeverMarked", 0x0001, "QX2479", 0, ' '},
    {"ElfextAtTolerance", 0x2000, "QX2731", 176, '*'},
    {"ElfextPastTolerance", 0x2000, "QX2731", 177, ' '},
    {"ElfextAtToleranceOtherModels", 0x2000, "QX2479", 167, '*'},
    {"ElfextPastToleranceOtherModels", 0x2000, "QX2479", 166, ' '},
    {"PowerSumElfextAtTolerance", 0x4000, "QX2479", 137, '*'},
    {"PowerSumElfextPastTolerance", 0x4000, "QX2479", 136, ' '},
    {"PowerSumElfextAtToleranceQX2731", 0x4000, "QX2731", 142, '*'},
    {"PowerSumElfextPastToleranceQX2731", 0x4000, "QX2731", 141, ' '},
    // No allowance: no marks at all.
    {"NoAllowance", 0x0002, "QX2479", 100, ' ', 202, {{119, 0}}},
    // A limit word of 0 sets no margin, and divides nothing.
    {"ZeroResistanceLimit", 0x0002, "QX2479", 0, ' ', 202, {{59, 0}}},
    {"ZeroLengthLimit", 0x0004, "QX2479", 0, ' ', 202, {{57, 0}, {118, 0}}},
    {"ZeroLengthLimitRange", 0x0004, "QX2479", 0, ' ', 202, {{57, 0}, {118, 2}}},
    {"ZeroCapacitanceLimit", 0x0008, "QX2479", 0, ' ', 202, {{52, 0}}},
    {"ZeroDelayLimitLeavesTheSkew", 0x0200, "QX2479", 0, ' ', 202, {{53, 0}}, 0},
    {"ZeroDelayLimitSkewAtTolerance", 0x0200, "QX2479", 0, '*', 202, {{53, 0}}, 43},
    {"ZeroSkewLimit", 0x0200, "QX2479", 0, ' ', 202, {{54, 0}}, 0},
    {"ZeroImpedanceLimit", 0x0100, "QX2479", 0, ' ', 202, {{55, 0}, {56, 0}}},
    {"ZeroUpperImpedanceLimitLeavesTheLower", 0x0100, "QX2479", 900, '*', 202, {{55, 0}}},
};
// The generator uses each row's name as its test name, for example
// Tolerances/ImageTextMargin.MarksWithinTheTolerance/NextAtTolerance.
INSTANTIATE_TEST_SUITE_P(Tolerances, ImageTextMargin, testing::ValuesIn(kMargins),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ImageTextMarks, MarginMarkFlagZeroMarksNothing)
{
    SetUpCable("QX2479");
    PutItem(0x0002, 100, 0);
    // Resistance 100 against the loop-resistance limit of 100 marks by default, so marginMarkFlag
    // must start out non-zero.
    EXPECT_EQ(quorvex::MarginMark(written, settings, 0x0002, 0, 0), '*');
    // Clearing marginMarkFlag turns marking off for every item, even one that is exactly at its
    // limit.
    settings.marginMarkFlag = 0;
    EXPECT_EQ(quorvex::MarginMark(written, settings, 0x0002, 0, 0), ' ');
}

struct WholeTestCase {
    const char* name;
    std::uint16_t flags;
    // Byte offsets into the working record with their values. They are applied after the base
    // resistances, so a row can set a failure bit.
    std::vector<std::pair<std::size_t, std::uint8_t>> work;  // working record bytes set
    char mark;
};
void PrintTo(const WholeTestCase& c, std::ostream* out) { *out << c.name; }

class ImageTextTestMark : public ImageTextMarks, public testing::WithParamInterface<WholeTestCase> {};

// Resistance of pair 1 at its limit (marked) and pairs 2-4 far below it (unmarked).
TEST_P(ImageTextTestMark, MarkedOnlyWithoutAnUnmarkedFailure)
{
    SetUpCable("QX2479");
    // Non-zero codes at cable bytes 122 to 125 make all four pairs present for the judgement.
    for (std::size_t pair = 0; pair < 4; ++pair) written.cable[122 + pair] = 0x12;
    qimage::PutWord(written.work.bytes, 138, 100);
    // Pairs 2 to 4 at 1.0 ohm are far below the 10.0 ohm limit and never marked. Only pair 1 is at
    // its limit.
    for (std::size_t pair = 1; pair < 4; ++pair) qimage::PutWord(written.work.bytes, 138 + 2 * pair, 10);
    // The rows set result bits: 146 gives resistance, with bit 0 for pair 1. The other offsets are
    // the places the row names give as later measurements.
    for (auto [offset, value] : GetParam().work) written.work.bytes[offset] = value;
    EXPECT_EQ(quorvex::TestMarginMark(written, settings, GetParam().flags), GetParam().mark);
}

// A test is marked only when at least one item is marked and no judged item fails without a mark.
// A failing marked item, as in row 2, does not spoil the mark.
const WholeTestCase kWholeTests[] = {
    {"OneMarkedItem", 0x0002, {}, '*'},
    {"MarkedItemMayFail", 0x0002, {{146, 0x01}}, '*'},
    {"UnmarkedFailureEndsTheCheck", 0x0002, {{146, 0x02}}, ' '},
    {"UnmarkedFailureOfALaterMeasurement", 0x0012, {{212, 0x01}}, ' '},
    {"FailedAcrIsNeverMarked", 0x0042, {{312, 0x01}}, ' '},
    {"SecondElfextSetNotLookedAt", 0x2002, {{634, 0xFF}, {635, 0x0F}}, '*'},
    {"NoMarkedItem", 0x0004, {}, ' '},
    {"WiremapAndSingleValueNotLookedAt", 0x1003, {{136, 1}, {486, 1}}, '*'},
};
INSTANTIATE_TEST_SUITE_P(Cases, ImageTextTestMark, testing::ValuesIn(kWholeTests),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ImageTextMarks, AbsentPairsAndNoAllowanceAreNotJudged)
{
    SetUpCable("QX2479");
    written.cable[122] = 0x12;  // only pair 1 present
    qimage::PutWord(written.work.bytes, 138, 100);
    // Bits 1 to 3 fail pairs 2 to 4. Their codes at bytes 123 to 125 stay 0 from SetUpCable, so
    // they are skipped.
    written.work.bytes[146] = 0x0E;  // pairs 2-4 failed, but they are absent
    EXPECT_EQ(quorvex::TestMarginMark(written, settings, 0x0002), '*');
    // Clearing the allowance removes the mark of the whole test as well.
    written.cable[238] = 0;
    EXPECT_EQ(quorvex::TestMarginMark(written, settings, 0x0002), ' ');
}

// Marks reach the letters: lowercase for a marked item and for a test marked as a whole.
TEST_F(ImageText, MarkedItemsWriteLowercaseLetters)
{
    SimImageTest t = BaseTest("T1");
    // Flag 0x0003 selects wiremap and resistance. Result 1 fails the test as a whole. The
    // resistance result 0x05 fails pairs 1 and 3.
    t.fields.Set("flags", 0x0003).Set("result", 1).Set("wiremap.pins", {0, 1, 2, 3, 4, 5, 6, 7, 8})
        .Set("wiremap.result", 1).Set("resistance.values", {250, 10, 248, 247}).Set("resistance.result", 0x05);
    CQuorvexImageBuilder b;
    // Allowance 10 makes the marks possible. The cable's loop-resistance limit is 250, which is
    // 25.0 ohms.
    b.Job(1, "SITE").Test(t).Cable(LimitCableFields(400).Set("allowance", 10));
    Load(b);
    Fetch("T1");
    Strings lines = SplitLines(TransferText());
    ASSERT_EQ(lines.size(), 11u);
    // The test is marked as a whole, because its only unmarked failure is in the wiremap, and the
    // wiremap is not judged. So the failed test is written as lowercase 'f'.
    EXPECT_EQ(lines[0], "T1, PANEL 7, f\n");
    EXPECT_EQ(lines[9], "12345678S,12345678.,0,F\n") << "the wiremap is never marked";
    // 250 and 248 lie near the 250 limit and fail, giving 'f'. 247 passes near it, giving 'p'.
    // Pair 2 at 1.0 ohm keeps a capital 'P'.
    EXPECT_EQ(lines[10], "   25.0, f,    1.0, P,   24.8, f,   24.7, p\n");

    // Marking turned off, a second Fetch and a fresh text bring back capital letters on every
    // line.
    settings.marginMarkFlag = 0;
    Fetch("T1");
    lines = SplitLines(TransferText());
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "T1, PANEL 7, F\n");
    EXPECT_EQ(lines[10], "   25.0, F,    1.0, P,   24.8, F,   24.7, P\n");
}

// ---- A test whose cable code selects no record ----

TEST_F(ImageText, TestWithoutCableRecordIsWrittenWithAZeroCableAndLogged)
{
    SimImageTest t = BaseTest("T9");
    t.fields.Set("cableCode", 777).Set("flags", 0x0012).SetText("cableName", "OWN")
        .Set("resistance.values", {100, 100, 100, 100}).Set("next.end0.values", {383}).Set("next.end0.indexes", {202});
    CQuorvexImageBuilder b;
    b.Job(1, "SITE").Test(t).Cable(LimitCableFields(400).Set("allowance", 10));
    Load(b);
    Fetch("T9");
    const Strings lines = SplitLines(TransferText());
    ASSERT_EQ(lines.size(), 11u);
    // No record means no limits and no marks, so the test's result letter stays P.
    EXPECT_EQ(lines[0], "T9, PANEL 7, P\n");
    EXPECT_EQ(lines[4], "Manufacturer\n");
    // Every field from the cable record is written as 0. The adaptors 100 and 200 still come from
    // the test itself.
    EXPECT_EQ(lines[5], "OWN,0,0,18,54,69,120,0,100,200,0,0,18,0,0,0,0,0,0,0,0,0\n");
    EXPECT_EQ(lines[6], "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n");
    // The NEXT value 383 at index 202 has a limit of .0 with no record behind it, so it is neither
    // marked nor failed.
    EXPECT_EQ(lines[10].substr(0, 28), "   38.3,  31.25,      .0, P,") << "no limit, no mark";
    ASSERT_EQ(theGlobals.m_ErrorList.GetCount(), 1u);
    const CError& entry = theGlobals.m_ErrorList.Entries().front();
    EXPECT_EQ(entry.GetId(), ids::kImageTestWithoutCable);
    // The entry's text holds the tester name, the test name and the cable code that was not found.
    EXPECT_NE(entry.GetText().find("Quorvex T9 777"), std::string::npos) << entry.GetText();
}

}  // namespace
