// The QUORVEX memory images: the builder's bytes against the layouts, the byte-order
// conversion, the walks over the record chain (also over damaged chains), unpacking a test
// with its sections, the cable record lookup, the test cable and the tester's calendar.
// Offsets in the expectations are the layouts' own numbers, written here by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "sim/QuorvexImageBuilder.h"
#include "support/TestSupport.h"
#include "tester/quorvex/QuorvexImage.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a signed 16-bit little-endian word, the order the conversion leaves numbers in: bytes 00
// 80 give 0x8000, which the int16_t cast turns into -32768, the value the tests expect for a
// test's first word.
int LeWord(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::int16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// Joins two little-endian words, low word first. Each is masked to 16 bits because LeWord
// sign-extends: a low word of 0x8000 would otherwise come back as -32768 and set every high bit of
// the result.
long LeLong(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(LeWord(bytes, offset) & 0xFFFF) |
                                     static_cast<std::uint32_t>(LeWord(bytes, offset + 2) & 0xFFFF) << 16);
}

// Reads an unsigned big-endian word, the tester's own order, to show which bytes the conversion
// left alone: 1001 sits as 03 E9 and reads back as 1001 only if it was not turned around.
int BeWord(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return bytes[offset] << 8 | bytes[offset + 1];
}

// Writes each byte as two hex digits and a space, so "\x00\x0B" becomes "00 0B "; comparing these
// strings makes a failing expectation print the differing bytes instead of unprintable text.
std::string Hex(const std::string& bytes)
{
    std::ostringstream out;
    for (unsigned char c : bytes) out << "0123456789ABCDEF"[c >> 4] << "0123456789ABCDEF"[c & 15] << ' ';
    return out.str();
}

// A minimal test record: result is 1 when failed and 0 otherwise, the cable code is always 310,
// and active false gives the deleted form the walks must skip or count apart.
SimImageTest PlainTest(int job, const std::string& from, bool failed = false, bool active = true)
{
    SimImageTest t;
    t.active = active;
    t.fields.Set("job", job).Set("result", failed ? 1 : 0).Set("cableCode", 310).SetText("from", from);
    return t;
}

// Every section, each field with its own value; `sets` of the last two.
SimImageTest FullTest(int sets)
{
    // Every field gets a distinct value so that a field written to or read from the wrong offset
    // shows up as a wrong number rather than a coincidental match.
    SimImageTest t;
    t.sets = sets;
    t.fields.Set("wiremapA", 0x4321).Set("job", 7).Set("seconds", 94694400).Set("farSerial", 123456789)
        .Set("nearAdaptor", 100).Set("farAdaptor", 200).Set("cableCode", 310).Set("result", 1).Set("flags", 0x7FFF)
        .Set("nvp", {69, 70, 71, 72}).Set("pairCodes", {0x12, 0x36, 0x45, 0x78}).SetText("from", "T1")
        .SetText("to", "T2").SetText("operator", "ANN").Set("nearBattery", 912).Set("farBattery", 887)
        .Set("wiremapB", 0x8765).Set("split", {1, 2});
    t.fields.Set("wiremap.pins", {1, 2, 3, 4, 5, 6, 7, 8, 9}).Set("wiremap.shieldPosition", 8)
        .Set("wiremap.shieldCode", 36).Set("wiremap.result", 1);
    t.fields.Set("resistance.values", {1001, 1002, 1003, 1004}).Set("resistance.result", 0x0F);
    t.fields.Set("length.values", {2001, 2002, 2003, 2004}).Set("length.result", 0x0E);
    t.fields.Set("capacitance.values", {300001, 300002, 300003, 300004}).Set("capacitance.result", 0x0D);
    // End 1 takes each end-0 value plus 100, so NEXT end 1 value 1 is 4101 and word 6 is 4306, the
    // numbers kWorkFields and kSecondSets look for.
    for (int end = 0; end < 2; ++end) {
        const std::string e = "end" + std::to_string(end) + ".";
        const int b = 100 * end;
        t.fields.Set("next." + e + "values", {4001 + b, 4002 + b, 4003 + b, 4004 + b, 4005 + b, 4006 + b})
            .Set("next." + e + "indexes", {11 + b, 12 + b, 13 + b, 14 + b, 15 + b, 16 + b})
            .Set("next." + e + "words", {4201 + b, 0, 0, 0, 0, 4206 + b}).Set("next." + e + "result", 0x21 + end);
        t.fields.Set("acr." + e + "values", {6001 + b, 0, 0, 6004 + b}).Set("acr." + e + "indexes", {21 + b})
            .Set("acr." + e + "result", 0x31 + end);
        t.fields.Set("returnLoss." + e + "values", {7001 + b}).Set("returnLoss." + e + "indexes", {31 + b})
            .Set("returnLoss." + e + "words", {7201 + b}).Set("returnLoss." + e + "result", 0x41 + end);
        t.fields.Set("psNext." + e + "values", {8001 + b}).Set("psNext." + e + "result", 0x51 + end);
        t.fields.Set("psAcr." + e + "values", {9001 + b}).Set("psAcr." + e + "result", 0x61 + end);
    }
    t.fields.Set("attenuation.values", {5001, 5002, 5003, 5004}).Set("attenuation.indexes", {41, 42, 43, 44})
        .Set("attenuation.words", {5201, 0, 0, 5204}).Set("attenuation.result", 0x0C);
    t.fields.Set("impedance.values", {1000, 0, 0, 1004}).Set("impedance.result", 0x0B);
    t.fields.Set("delay.delays", {551, 0, 0, 554}).Set("delay.skews", {12, 0, 0, 15}).Set("delay.word", 99)
        .Set("delay.result", 0x0A);
    t.fields.Set("h.value", 123).Set("h.result", 1);
    // Each set adds 100 to the set-0 values and lowers the ELFEXT result by one, so set 1 reads
    // 3101, 3601 and result word 0x0FFE.
    for (int set = 0; set < sets; ++set) {
        const std::string s = "set" + std::to_string(set) + ".";
        const int b = 100 * set;
        t.fields.Set("elfext." + s + "values", {3001 + b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3012 + b})
            .Set("elfext." + s + "indexes", {51 + b}).Set("elfext." + s + "words", {3201 + b})
            .Set("elfext." + s + "result", 0x0FFF - set);
        t.fields.Set("psElfext." + s + "values", {3501 + b}).Set("psElfext." + s + "indexes", {61 + b})
            .Set("psElfext." + s + "words", {3701 + b}).Set("psElfext." + s + "result", 0x71 + set);
    }
    return t;
}

// Cable fields with near and far adaptor 100 and type 495; callers vary the code, and some
// overwrite single fields to tell records apart.
SimFields PlainCableFields(int code)
{
    SimFields c;
    c.Set("code", code).Set("type", 495).Set("nearAdaptor", 100).Set("farAdaptor", 100).SetText("name", "CAT 5E UTP");
    return c;
}

// Fixture that loads builder output into quorvex::Images, runs the byte-order conversion once per
// Load, and offers walks over the converted test image; work and testCable receive the unpacked
// test and the patched cable.
class QuorvexImageTest : public testing::Test {
protected:
    // Copies the three images and converts them in place. cableRecords counts only whole 240-byte
    // records, so 500 bytes give 2. custom is zeroed first because the fixture is reloaded inside
    // loops, then takes at most 2400 bytes, ten records. RectifyImages's result lands in
    // converted, which the tests compare with the count of active test records long enough to be
    // converted.
    void Load(const std::string& test, const std::string& cable = {}, const std::string& custom = {})
    {
        images.test.assign(test.begin(), test.end());
        images.cable.assign(cable.begin(), cable.end());
        images.cableRecords = static_cast<int>(cable.size() / 240);
        images.custom.fill(0);
        std::copy_n(custom.begin(), std::min<std::size_t>(custom.size(), 2400), images.custom.begin());
        converted = quorvex::RectifyImages(images, static_cast<int>(cable.size()));
    }
    // Loads all three images a builder produced.
    void Load(const CQuorvexImageBuilder& b) { Load(b.TestImage(), b.CableImage(), b.CustomImage()); }

    // Collects job names in chain order; the walk starts from nullopt and ends when Next returns
    // an empty position.
    std::vector<std::string> Jobs(bool activeOnly) const
    {
        std::vector<std::string> names;
        for (auto at = Next(activeOnly, std::nullopt); at; at = Next(activeOnly, at)) names.push_back(quorvex::ImageJobName(images.test, *at));
        return names;
    }
    // Picks the walk that skips deleted job records or the one that returns them all.
    quorvex::ImagePos Next(bool activeOnly, quorvex::ImagePos at) const
    {
        return activeOnly ? quorvex::NextActiveJobRecord(images.test, at) : quorvex::NextJobRecord(images.test, at);
    }
    // The From of each test of the job, in chain order.
    std::vector<std::string> TestsOf(std::size_t job) const
    {
        std::vector<std::string> names;
        // From is the 18 bytes at body offset 54; NextTestOfJob is restarted from each found
        // position until it returns nothing.
        for (auto at = quorvex::NextTestOfJob(images.test, job, std::nullopt); at; at = quorvex::NextTestOfJob(images.test, job, at))
            names.push_back(qimage::FieldText(quorvex::ImageBody(images.test, *at).subspan(54, 18)));
        return names;
    }
    // Returns the position of the first record with a body of at least 122 bytes, the fixed test
    // part, whose first word has bit 0x8000, the mark every builder test carries. Reaching the end
    // is a test failure and returns 0.
    std::size_t FirstTest() const
    {
        for (auto at = quorvex::FirstImageRecord(images.test); at; at = quorvex::NextImageRecord(images.test, *at))
            if (quorvex::ImageBody(images.test, *at).size() >= 122 && (LeWord(quorvex::ImageBody(images.test, *at), 0) & 0x8000)) return *at;
        ADD_FAILURE() << "no test record";
        return 0;
    }
    int RecordCount() const
    {
        int n = 0;
        // Counts every record the generic walk visits, whatever its kind, so damaged chains can be
        // judged by how far the walk got.
        for (auto at = quorvex::FirstImageRecord(images.test); at; at = quorvex::NextImageRecord(images.test, *at)) ++n;
        return n;
    }
    // The working record's bytes as a span, for the LeWord, BeWord and WorkValue reads.
    std::span<const std::uint8_t> Work() const { return work.bytes; }

    quorvex::Images images;
    quorvex::WorkRecord work;
    quorvex::TestCable testCable{};
    // -1 until Load runs, so a test that never loaded cannot pass an expectation of 0.
    int converted = -1;
};

// ---- The builder lays records out as the formats say ----

TEST(QuorvexImageBuilder, JobRecordAndEndMarkAreTheHandWrittenBytes)
{
    // Header 0x000B: body of 8 bytes, job record, in use; job 1, "SITE", its zero, one pad byte.
    const std::string expected("\x00\x0B\x00\x01SITE\x00\x00\xFF\xFF", 12);
    // The builder writes the header in the tester's big-endian order, so 0x000B appears as 00 0B
    // before any conversion.
    EXPECT_EQ(Hex(CQuorvexImageBuilder().Job(1, "SITE").TestImage()), Hex(expected));
}

// Where a builder field is expected, read most significant byte first because the builder writes
// in the tester's order.
struct Placement {
    const char* field;
    std::size_t offset;  // in the body or record, from the layout tables
    std::size_t bytes;
    long value;
};

TEST(QuorvexImageBuilder, FieldsSitAtTheirOffsets)
{
    SimImageTest t;
    t.fields.Set("wiremapA", 0x1234).Set("job", 0x0102).Set("seconds", 0x0A0B0C0D).Set("farSerial", 0x01020304)
        .Set("cableCode", 0x0385).Set("flags", 0x0003).Set("nvp", {0, 0, 0, 0x4142}).Set("nearBattery", 0x0990)
        .Set("wiremapB", 0x5678).Set("split", {0, 3}).SetText("operator", "OP").Set("wiremap.shieldCode", 0x0024)
        .Set("resistance.values", {0x0555});
    const std::string body = CQuorvexImageBuilder::TestBody(t);
    // The fixed test part ends at 122, so the wiremap section starts there and its shield code at
    // 122 + 12; split {0, 3} leaves its second value, 3, in byte 121, and NVP 4 is the fourth word
    // from 24.
    const Placement kTest[] = {
        {"first", 0, 2, 0x8000},      {"wiremapA", 2, 2, 0x1234},   {"job", 4, 2, 0x0102},
        {"seconds", 6, 4, 0x0A0B0C0D}, {"farSerial", 10, 4, 0x01020304}, {"cableCode", 18, 2, 0x0385},
        {"flags", 22, 2, 3},          {"nvp 4", 30, 2, 0x4142},     {"operator", 90, 1, 'O'},
        {"nearBattery", 114, 2, 0x0990}, {"wiremapB", 118, 2, 0x5678}, {"split", 121, 1, 3},
        {"shield code", 122 + 12, 2, 0x24}, {"first resistance", 138, 2, 0x0555},
    };
    for (const Placement& p : kTest) {
        SCOPED_TRACE(p.field);
        long v = 0;
        // Builds the value from the most significant byte down: seconds at 6 to 9 reads 0A 0B 0C
        // 0D as 0x0A0B0C0D.
        for (std::size_t i = 0; i < p.bytes; ++i) v = v << 8 | static_cast<unsigned char>(body[p.offset + i]);
        EXPECT_EQ(v, p.value);
    }
    // Fixed part, wiremap, resistance and the always-present length section, two bytes more,
    // rounded up to a multiple of 4.
    EXPECT_EQ(body.size(), 160u);

    SimFields c = PlainCableFields(0x0136);
    // The thirteenth NEXT table word lands at word 115, byte 230, so the table begins at byte 206,
    // where the test cable later keeps word 40.
    c.Set("attenuation.model", 6).Set("attenuation.value", 0x0102).Set("next.table", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0777})
        .Set("pairCodes", {0x12}).Set("allowance", 9).Set("info", 2);
    const std::string record = CQuorvexImageBuilder::CableRecord(c);
    const Placement kCable[] = {
        {"code", 0, 2, 0x0136},   {"type", 2, 2, 495},  {"name", 8, 1, 'C'}, {"attenuation model", 98, 1, 6},
        {"attenuation value", 100, 2, 0x0102}, {"pair code 1", 122, 1, 0x12}, {"NEXT point 13", 2 * 115, 2, 0x0777},
        {"information flags", 236, 2, 2}, {"allowance", 238, 1, 9},
    };
    // ASSERT rather than EXPECT, so a short record stops the test before reading offsets up to
    // 238.
    ASSERT_EQ(record.size(), 240u);
    for (const Placement& p : kCable) {
        SCOPED_TRACE(p.field);
        long v = 0;
        for (std::size_t i = 0; i < p.bytes; ++i) v = v << 8 | static_cast<unsigned char>(record[p.offset + i]);
        EXPECT_EQ(v, p.value);
    }
}

// ---- The chain walk ----

TEST_F(QuorvexImageTest, ChainOfOnlyTheEndMarkHoldsNothing)
{
    // Only the FFFF end mark: nothing is converted and both job walks are empty from the start.
    Load(std::string("\xFF\xFF", 2));
    EXPECT_EQ(converted, 0);
    EXPECT_FALSE(quorvex::FirstImageRecord(images.test));
    EXPECT_TRUE(Jobs(false).empty());
    EXPECT_TRUE(Jobs(true).empty());
}

TEST_F(QuorvexImageTest, DeletedJobIsAJobButNotAnActiveOne)
{
    CQuorvexImageBuilder b;
    // Five records: two jobs, two raw records between them and a third job; the raw records must
    // not stop the walk or be taken for jobs.
    b.Job(1, "GONE", false).Job(2, "SITE").Raw(1, std::string("\x00\x03XX", 4)).Raw(0, std::string("\x00\x04", 2))
        .Job(3, "YARD");
    Load(b);
    EXPECT_EQ(RecordCount(), 5);
    EXPECT_EQ(Jobs(false), (std::vector<std::string>{"GONE", "SITE", "YARD"}));
    EXPECT_EQ(Jobs(true), (std::vector<std::string>{"SITE", "YARD"}));
    auto first = quorvex::FirstImageRecord(images.test);
    ASSERT_TRUE(first);
    // A deleted job reports kind 2, the same kind the deleted test record reports further down.
    EXPECT_EQ(quorvex::RecordKind(images.test, *first), 2);
    EXPECT_TRUE(quorvex::IsDeletedRecord(images.test, *first));
}

TEST_F(QuorvexImageTest, TestsBelongToTheJobOfTheirNumber)
{
    CQuorvexImageBuilder b;
    b.Job(1, "A").Job(2, "B").Test(PlainTest(1, "A1")).Test(PlainTest(2, "B1", true)).Test(PlainTest(1, "A2", true))
        .Test(PlainTest(1, "A3", false, false)).Test(PlainTest(1, "A4"));
    Load(b);
    // A1, B1, A2 and A4 are active, so 4 records are converted; the deleted A3 is not.
    EXPECT_EQ(converted, 4);
    auto jobA = quorvex::NextJobRecord(images.test, std::nullopt);
    ASSERT_TRUE(jobA);
    auto jobB = quorvex::NextJobRecord(images.test, jobA);
    ASSERT_TRUE(jobB);
    // The deleted test's job number is left in the tester's order (0x0100 here), so only
    // the active ones are found by their number.
    EXPECT_EQ(TestsOf(*jobA), (std::vector<std::string>{"A1", "A2", "A4"}));
    EXPECT_EQ(TestsOf(*jobB), (std::vector<std::string>{"B1"}));
    int tests = -1;
    int passed = -1;
    // Job A holds A1, A2 and A4, of which only A2 failed: three tests, two passed. B's only test,
    // B1, failed, so passed drops to 0.
    EXPECT_EQ(quorvex::CountJobTests(images.test, *jobA, true, tests, passed), 3);
    EXPECT_EQ(passed, 2);
    EXPECT_EQ(quorvex::CountJobTests(images.test, *jobB, false, tests, passed), 1);
    EXPECT_EQ(passed, 0);
}

TEST_F(QuorvexImageTest, JobNameFillingItsBodyStopsAtTheBody)
{
    CQuorvexImageBuilder b;
    // The next header (0x012D) and body hold no zero byte for the name to stop at.
    b.Raw(3, std::string("\x00\x01" "ABCDEF", 8)).Raw(1, std::string(300, 'Z')).Job(2, "NEXT");
    Load(b);
    EXPECT_EQ(Jobs(false), (std::vector<std::string>{"ABCDEF", "NEXT"}));
}

// One damaged image for the chain walk.
struct Damage {
    const char* name;
    std::size_t keep;          // bytes of the image kept; npos: all
    std::vector<std::pair<std::size_t, std::uint8_t>> set;  // bytes overwritten
    int records;               // records the walk finds
    std::vector<std::string> jobs;
};

// Runs the walk test once per kDamages row.
class QuorvexImageDamage : public QuorvexImageTest, public testing::WithParamInterface<Damage> {};

// Image: job A (header 0, body 2-9), job B (10, 12-19), test of job 1 (20, body 22-...), end.
TEST_P(QuorvexImageDamage, WalkStopsInsideTheImage)
{
    CQuorvexImageBuilder b;
    // Each job body is 8 bytes: job word, five letters and a zero. The test body runs from 22 for
    // 136 bytes, so the end mark starts at 158.
    b.Job(1, "AAAAA").Job(1, "BBBBB").Test(PlainTest(1, "T1"));
    std::string image = b.TestImage();
    // Bytes are overwritten before cutting, so the offsets in the table refer to the full image.
    for (auto [offset, value] : GetParam().set) image[offset] = static_cast<char>(value);
    if (GetParam().keep != std::string::npos) image.resize(GetParam().keep);
    Load(image);
    EXPECT_EQ(RecordCount(), GetParam().records);
    EXPECT_EQ(Jobs(false), GetParam().jobs);
    // The test is unpacked only when the walk reached it.
    for (auto job = quorvex::NextJobRecord(images.test, std::nullopt); job; job = quorvex::NextJobRecord(images.test, job))
        for (auto t = quorvex::NextTestOfJob(images.test, *job, std::nullopt); t; t = quorvex::NextTestOfJob(images.test, *job, t)) EXPECT_TRUE(quorvex::UnpackTestRecord(images.test, *t, work));
}

// Keeping 157 bytes leaves the test body one byte short, so only the two job records count;
// keeping 11 leaves the second header one byte. Overwriting bytes 10 and 11 replaces the second
// header, and setting byte 0 to 0x7F gives the first record a body far past the image.
const Damage kDamages[] = {
    {"WholeImage", std::string::npos, {}, 3, {"AAAAA", "BBBBB"}},
    {"NoEndMark", 22 + 136, {}, 3, {"AAAAA", "BBBBB"}},
    {"CutInsideTheTestBody", 22 + 135, {}, 2, {"AAAAA", "BBBBB"}},
    {"CutInsideAHeader", 11, {}, 1, {"AAAAA"}},
    {"CutAfterOneHeaderByte", 1, {}, 0, {}},
    {"NothingReceived", 0, {}, 0, {}},
    {"SecondBodyPastTheEnd", std::string::npos, {{10, 0xFF}, {11, 0xF3}}, 1, {"AAAAA"}},
    // 0x0100 is past the end; read the other way round it would be an empty body.
    {"BodyPastTheEndStaysPastAfterConversion", std::string::npos, {{10, 0x01}, {11, 0x00}}, 1, {"AAAAA"}},
    {"FirstBodyPastTheEnd", std::string::npos, {{0, 0x7F}}, 0, {}},
    {"EndMarkAfterTheFirstJob", std::string::npos, {{10, 0xFF}, {11, 0xFF}}, 1, {"AAAAA"}},
    {"EmptyBodyAdvancesByItsHeader", std::string::npos, {{10, 0x00}, {11, 0x03}}, 3, {"AAAAA"}},
};
// Names each instance after its row so a failure tells which damage broke the walk.
INSTANTIATE_TEST_SUITE_P(Chain, QuorvexImageDamage, testing::ValuesIn(kDamages),
                         [](const auto& row) { return std::string(row.param.name); });

// A test record too short for its fixed part is no test at all, and a body of fewer than
// two bytes no job.
TEST_F(QuorvexImageTest, RecordsTooShortForTheirFieldsAreSkipped)
{
    CQuorvexImageBuilder b;
    SimImageTest shortTest = PlainTest(1, "T1");
    shortTest.lengthAdjust = -16;  // 136 bytes become 120
    // The Raw(3, "") record has an empty body, too short to hold a job number, so Jobs finds only
    // A.
    b.Job(1, "A").Test(shortTest).Raw(3, "").Test(PlainTest(1, "T2"));
    Load(b);
    // Only T2 is a full active test record; the 120-byte one is below the 122-byte fixed part and
    // is not converted.
    EXPECT_EQ(converted, 1);
    auto job = quorvex::NextJobRecord(images.test, std::nullopt);
    ASSERT_TRUE(job);
    EXPECT_EQ(TestsOf(*job), (std::vector<std::string>{"T2"}));
    EXPECT_EQ(Jobs(false), (std::vector<std::string>{"A"}));
}

// ---- Byte order ----

TEST_F(QuorvexImageTest, ActiveTestFieldsTurnAroundTextsDoNot)
{
    CQuorvexImageBuilder b;
    b.Job(7, "SITE").Test(FullTest(1));
    Load(b);
    EXPECT_EQ(converted, 1);
    auto job = quorvex::FirstImageRecord(images.test);
    ASSERT_TRUE(job);
    // The job word 7 now reads little-endian, proving the job record was turned around.
    EXPECT_EQ(LeWord(quorvex::ImageBody(images.test, *job), 0), 7);
    const std::span<const std::uint8_t> body = quorvex::ImageBody(images.test, FirstTest());
    const struct {
        const char* name;
        std::size_t offset;
        long value;
        bool isLong;
    } kFields[] = {
        {"first word", 0, -32768, false}, {"wiremap A", 2, 0x4321, false}, {"job", 4, 7, false},
        {"seconds", 6, 94694400, true},   {"far serial", 10, 123456789, true}, {"near adaptor", 14, 100, false},
        {"far adaptor", 16, 200, false},  {"cable code", 18, 310, false},   {"flags", 22, 0x7FFF, false},
        {"NVP 1", 24, 69, false},         {"NVP 4", 30, 72, false},         {"near battery", 114, 912, false},
        {"far battery", 116, 887, false}, {"wiremap B", 118, -30875, false},
    };
    for (const auto& f : kFields) {
        SCOPED_TRACE(f.name);
        // Each number field must read back little-endian; wiremap B 0x8765 reads as -30875 because
        // LeWord is signed.
        EXPECT_EQ(f.isLong ? LeLong(body, f.offset) : LeWord(body, f.offset), f.value);
    }
    // Pair codes are single bytes, so 0x12 stays where the builder put it.
    EXPECT_EQ(body[32], 0x12);
    // Split {1, 2} keeps its second value in byte 121, as in the builder test.
    EXPECT_EQ(body[121], 2);
    EXPECT_EQ(qimage::FieldText(body.subspan(54, 18)), "T1");
    // Sections are left for their decoders.
    EXPECT_EQ(BeWord(body, 122 + 16), 1001);
}

TEST_F(QuorvexImageTest, DeletedTestAndJobTurnOnlyHeaderAndFirstWord)
{
    CQuorvexImageBuilder b;
    // A deleted test with job 0x0102 and seconds whose high word is also 0x0102, so both fields
    // can be checked for staying in tester order.
    SimImageTest deleted = PlainTest(0x0102, "T1", false, false);
    deleted.fields.Set("seconds", 0x01020304);
    b.Job(0x0305, "SITE", false).Test(deleted);
    Load(b);
    // Neither record is active, so nothing is counted as converted.
    EXPECT_EQ(converted, 0);
    auto job = quorvex::FirstImageRecord(images.test);
    ASSERT_TRUE(job);
    EXPECT_EQ(LeWord(quorvex::ImageBody(images.test, *job), 0), 0x0305);
    auto test = quorvex::NextImageRecord(images.test, *job);
    ASSERT_TRUE(test);
    EXPECT_EQ(quorvex::RecordKind(images.test, *test), 2);
    // The first word is turned around even for a deleted test, so it still carries 0x8000 and
    // reads -32768.
    EXPECT_EQ(LeWord(quorvex::ImageBody(images.test, *test), 0), -32768);
    // The job word at 4 and the high half of seconds at 6 keep the tester's order, 01 02.
    EXPECT_EQ(BeWord(quorvex::ImageBody(images.test, *test), 4), 0x0102);
    EXPECT_EQ(BeWord(quorvex::ImageBody(images.test, *test), 6), 0x0102);
}

TEST_F(QuorvexImageTest, CableRecordsTurnTheirNumbersButNotTheirBytes)
{
    SimFields c = PlainCableFields(0x0136);
    // Every multi-byte number gets a value whose two bytes differ, so a missed conversion reads as
    // the swapped value; single-byte fields and the name must be left as they are.
    c.Set("acr.table", {0x0102}).Set("acr.model", 0x11).Set("acr.spare", 0x22).Set("attenuation.model", 0x33)
        .Set("attenuation.value", 0x0405).Set("loopResistance", 0x0607).Set("module", 0x44).Set("pairCodes", {0x12})
        .Set("pinout", 0x55).Set("nvp", {0x0809}).Set("returnLoss.value", 0x0A0B).Set("returnLoss.model", 0x66)
        .Set("frequencies", {0x0C0D}).Set("elfext.model", 0x77).Set("next.value", 0x0E0F).Set("next.model", 0x88)
        .Set("info", 0x0102).Set("allowance", 0x99);
    CQuorvexImageBuilder b;
    b.Cable(c).Cable(PlainCableFields(0x0190)).Custom(3, c);
    // 500 bytes: two records and 20 bytes that are no record.
    std::string cable = b.CableImage() + std::string("\x01\x36") + std::string(18, '\0');
    Load(b.TestImage(), cable, b.CustomImage());
    ASSERT_EQ(images.cableRecords, 2);
    // The same checks run on cable record 0 and custom record 3, so both images are converted with
    // the same layout.
    for (std::span<const std::uint8_t> r : {std::span<const std::uint8_t>(images.cable).first(240),
                                             std::span<const std::uint8_t>(images.custom).subspan(3 * 240, 240)}) {
        EXPECT_EQ(LeWord(r, 0), 0x0136);
        EXPECT_EQ(LeWord(r, 2), 495);
        EXPECT_EQ(std::string(r.begin() + 8, r.begin() + 18), "CAT 5E UTP");
        EXPECT_EQ(LeWord(r, 40), 0x0102);
        EXPECT_EQ(r[68], 0x11);
        EXPECT_EQ(r[69], 0x22);
        EXPECT_EQ(r[98], 0x33);
        EXPECT_EQ(LeWord(r, 100), 0x0405);
        EXPECT_EQ(LeWord(r, 118), 0x0607);
        EXPECT_EQ(r[120], 0x44);
        EXPECT_EQ(r[122], 0x12);
        EXPECT_EQ(r[126], 0x55);
        EXPECT_EQ(LeWord(r, 128), 0x0809);
        EXPECT_EQ(LeWord(r, 162), 0x0A0B);
        EXPECT_EQ(r[164], 0x66);
        EXPECT_EQ(LeWord(r, 166), 0x0C0D);
        EXPECT_EQ(r[204], 0x77);
        EXPECT_EQ(LeWord(r, 232), 0x0E0F);
        EXPECT_EQ(r[234], 0x88);
        EXPECT_EQ(LeWord(r, 236), 0x0102);
        EXPECT_EQ(r[238], 0x99);
    }
    EXPECT_EQ(LeWord(images.cable, 240), 0x0190);
    // The tail still reads big-endian, proving only whole 240-byte records were turned around.
    EXPECT_EQ(BeWord(images.cable, 480), 0x0136) << "the trailing 20 bytes are no record";
}

// ---- Cable records ----

struct CableLookup {
    const char* name;
    unsigned code;
    // Where the record should be found: 0 to 9 for custom records, 100 + n for record n of the
    // cable image, -1 when none.
    int found;  // where: 0-9 custom, 100 + n cable record n, -1 none
};

class QuorvexCableLookup : public QuorvexImageTest, public testing::WithParamInterface<CableLookup> {};

TEST_P(QuorvexCableLookup, FindsTheRecordOfTheCode)
{
    CQuorvexImageBuilder b;
    // Two records share code 400 and the cable image also holds 905, a code the custom records
    // answer for.
    b.Cable(PlainCableFields(310)).Cable(PlainCableFields(400)).Cable(PlainCableFields(400).Set("type", 1)).Cable(PlainCableFields(905));
    // Ten custom records, each with its index as type, so a wrong index would be a different
    // record.
    for (int i = 0; i < 10; ++i) b.Custom(i, PlainCableFields(0).Set("type", i));
    // A 20-byte tail beginning with code 650 holds no record.
    Load(b.TestImage(), b.CableImage() + std::string("\x02\x8A", 2) + std::string(18, '\0'), b.CustomImage());
    // The search gets the code as 16 bits; 65535 is the highest it can ask for.
    const auto record = quorvex::FindCableRecord(images, static_cast<std::uint16_t>(GetParam().code));
    if (GetParam().found < 0) {
        EXPECT_FALSE(record);
        return;
    }
    ASSERT_TRUE(record);
    const std::uint8_t* expected = GetParam().found >= 100 ? images.cable.data() + 240 * (GetParam().found - 100)
                                                            : images.custom.data() + 240 * GetParam().found;
    // Pointer identity shows the result points into the images rather than a copy; codes 900 to
    // 909 map to custom records 0 to 9, and the cable image's own 905 record is never returned.
    EXPECT_EQ(record->data(), expected);
}

const CableLookup kCableLookups[] = {
    {"FirstCableRecord", 310, 100},      {"FirstOfTwoWithOneCode", 400, 101}, {"CodeOfNoRecord", 303, -1},
    {"FirstCustomCable", 900, 0},        {"LastCustomCable", 909, 9},        {"PastTheCustomCables", 910, -1},
    {"CustomCodeNeverFromTheCableImage", 905, 5}, {"HighestCode", 65535, -1},    {"TailIsNoRecord", 650, -1},
};
INSTANTIATE_TEST_SUITE_P(Codes, QuorvexCableLookup, testing::ValuesIn(kCableLookups),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(QuorvexImageTest, CableLengthLimitsTheRecordsSearched)
{
    CQuorvexImageBuilder b;
    b.Cable(PlainCableFields(310)).Cable(PlainCableFields(400));
    Load(b.TestImage(), b.CableImage());
    // Lowering cableRecords hides record 1, code 400, from the search.
    images.cableRecords = 1;
    EXPECT_TRUE(quorvex::FindCableRecord(images, 310));
    EXPECT_FALSE(quorvex::FindCableRecord(images, 400));
    // cableRecords above what the cable image holds must not make the search read past it.
    images.cableRecords = 5;  // more than received: only what is held is searched
    EXPECT_TRUE(quorvex::FindCableRecord(images, 400));
}

// ---- Unpacking and sections ----

struct SetCase {
    const char* name;
    std::uint16_t flags;
    int sets;
    int lengthAdjust;
    int expectedSets;
};

// Runs the set-count test once per kSetCases row.
class QuorvexSetCount : public QuorvexImageTest, public testing::WithParamInterface<SetCase> {};

TEST_P(QuorvexSetCount, LengthTellsTheSetCount)
{
    SimImageTest t = PlainTest(1, "T1");
    t.fields.Set("flags", GetParam().flags);
    t.sets = GetParam().sets;
    // lengthAdjust makes the body length differ from what the flags and sets give, which is how
    // FourBytesLonger and FourBytesShorter fall back to one set.
    t.lengthAdjust = GetParam().lengthAdjust;
    CQuorvexImageBuilder b;
    b.Job(1, "A").Test(t);
    Load(b);
    const std::size_t test = FirstTest();
    // HasTwoSets and the unpacked sets must agree, and the 0x8000 bit in CatalogueBitAside must
    // not change the answer.
    EXPECT_EQ(quorvex::HasTwoSets(images.test, test), GetParam().expectedSets == 2);
    EXPECT_TRUE(quorvex::UnpackTestRecord(images.test, test, work));
    EXPECT_EQ(work.sets, GetParam().expectedSets);
}

const SetCase kSetCases[] = {
    {"BothRepeatedSectionsTwice", 0x6000, 2, 0, 2},
    {"TwoSetsWithCapacitance", 0x7FFF, 2, 0, 2},
    {"TwoSetsRoundedUp", 0x3001, 2, 0, 2},  // 124 + 10 + 16 + 4 + 148 = 302, 304 in the record
    {"OnlyElfextTwice", 0x2000, 2, 0, 2},
    {"OnlyPowerSumElfextTwice", 0x4000, 2, 0, 2},
    {"FourBytesLonger", 0x6000, 2, 4, 1},
    {"FourBytesShorter", 0x6000, 2, -4, 1},
    {"OneSet", 0x6000, 1, 0, 1},
    {"NeitherRepeatedSection", 0x0FFF, 1, 0, 1},
    {"CatalogueBitAside", 0x8000 | 0x6000, 2, 0, 2},
};
INSTANTIATE_TEST_SUITE_P(Lengths, QuorvexSetCount, testing::ValuesIn(kSetCases),
                         [](const auto& row) { return std::string(row.param.name); });

// An expected value in the working record, read little-endian after DecodeSections.
struct WorkField {
    const char* name;
    std::size_t offset;  // in the working record
    int bytes;           // 1, 2 or 4
    long value;
};

// Where each section lands in the working record, and that its decoder turned it around.
const WorkField kWorkFields[] = {
    {"job", 4, 2, 7},
    {"first pin", 122, 1, 1},
    {"shield pin", 130, 1, 9},
    {"shield position", 132, 2, 8},
    {"shield code", 134, 2, 36},
    {"wiremap result", 136, 1, 1},
    {"resistance 1", 138, 2, 1001},
    {"resistance 4", 144, 2, 1004},
    {"resistance result", 146, 1, 0x0F},
    {"length 1", 148, 2, 2001},
    {"length result", 156, 1, 0x0E},
    {"capacitance 1", 158, 4, 300001},
    {"capacitance 4", 170, 4, 300004},
    {"capacitance result", 174, 1, 0x0D},
    {"NEXT end 0 value 1", 176, 2, 4001},
    {"NEXT end 0 index 6", 198, 2, 16},
    {"NEXT end 0 word 1", 200, 2, 4201},
    {"NEXT end 0 word 6", 210, 2, 4206},
    {"NEXT end 0 result", 212, 1, 0x21},
    {"NEXT end 1 value 1", 214, 2, 4101},
    {"NEXT end 1 word 6", 248, 2, 4306},
    {"NEXT end 1 result", 250, 1, 0x22},
    {"attenuation 1", 252, 2, 5001},
    {"attenuation index 4", 266, 2, 44},
    {"attenuation word 4", 274, 2, 5204},
    {"attenuation result", 276, 1, 0x0C},
    {"ACR end 0 value 1", 278, 2, 6001},
    {"ACR end 0 value 4", 284, 2, 6004},
    {"ACR end 0 index 1", 286, 2, 21},
    {"ACR end 0 result", 294, 1, 0x31},
    {"ACR end 1 value 1", 296, 2, 6101},
    {"ACR end 1 result", 312, 1, 0x32},
    {"return loss end 0 value", 314, 2, 7001},
    {"return loss end 0 index", 322, 2, 31},
    {"return loss end 0 word", 330, 2, 7201},
    {"return loss end 0 result", 338, 1, 0x41},
    {"return loss end 1 value", 340, 2, 7101},
    {"return loss end 1 result", 364, 1, 0x42},
    {"impedance 1", 366, 2, 1000},
    {"impedance 4", 372, 2, 1004},
    {"impedance result", 374, 1, 0x0B},
    {"delay 1", 376, 2, 551},
    {"skew 1", 384, 2, 12},
    {"skew 4", 390, 2, 15},
    {"delay word", 392, 2, 99},
    {"delay result", 394, 1, 0x0A},
    {"power-sum NEXT end 0", 396, 2, 8001},
    {"power-sum NEXT end 0 result", 420, 1, 0x51},
    {"power-sum NEXT end 1", 422, 2, 8101},
    {"power-sum NEXT end 1 result", 446, 1, 0x52},
    {"power-sum ACR end 0", 448, 2, 9001},
    {"power-sum ACR end 0 result", 464, 1, 0x61},
    {"power-sum ACR end 1", 466, 2, 9101},
    {"power-sum ACR end 1 result", 482, 1, 0x62},
    {"single value", 484, 2, 123},
    {"single result", 486, 1, 1},
    {"ELFEXT set 0 value 1", 488, 2, 3001},
    {"ELFEXT set 0 value 12", 510, 2, 3012},
    {"ELFEXT set 0 index 1", 512, 2, 51},
    {"ELFEXT set 0 word 1", 536, 2, 3201},
    {"ELFEXT set 0 result word", 560, 2, 0x0FFF},
    {"power-sum ELFEXT set 0", 636, 2, 3501},
    {"power-sum ELFEXT set 0 index", 644, 2, 61},
    {"power-sum ELFEXT set 0 word", 652, 2, 3701},
    {"power-sum ELFEXT set 0 result", 660, 1, 0x71},
};

const WorkField kSecondSets[] = {
    {"ELFEXT set 1 value 1", 562, 2, 3101},
    {"ELFEXT set 1 value 12", 584, 2, 3112},
    {"ELFEXT set 1 result word", 634, 2, 0x0FFE},
    {"power-sum ELFEXT set 1", 662, 2, 3601},
    {"power-sum ELFEXT set 1 word", 678, 2, 3801},
    {"power-sum ELFEXT set 1 result", 686, 1, 0x72},
};

// Reads a WorkField by its width: a byte as unsigned, a word signed, a long as two words.
long WorkValue(std::span<const std::uint8_t> work, const WorkField& f)
{
    return f.bytes == 1 ? work[f.offset] : f.bytes == 2 ? LeWord(work, f.offset) : LeLong(work, f.offset);
}

TEST_F(QuorvexImageTest, EverySectionLandsAtItsOffsetAndIsDecoded)
{
    // Both set counts run in one test; the second-set fields must be 0 when only one set was
    // stored.
    for (int sets : {1, 2}) {
        SCOPED_TRACE(testing::Message() << sets << " sets");
        CQuorvexImageBuilder b;
        b.Job(7, "SITE").Test(FullTest(sets));
        Load(b);
        ASSERT_TRUE(quorvex::UnpackTestRecord(images.test, FirstTest(), work));
        ASSERT_EQ(work.sets, sets);
        // Sections stay in tester order after unpacking; DecodeSections turns them around so the
        // little-endian reads below match.
        quorvex::DecodeSections(work);
        for (const WorkField& f : kWorkFields) {
            SCOPED_TRACE(f.name);
            EXPECT_EQ(WorkValue(Work(), f), f.value);
        }
        for (const WorkField& f : kSecondSets) {
            SCOPED_TRACE(f.name);
            EXPECT_EQ(WorkValue(Work(), f), sets == 2 ? f.value : 0);
        }
    }
}

TEST_F(QuorvexImageTest, AbsentSectionsAreZeroAndLengthIsOnlyCopied)
{
    SimImageTest t = FullTest(1);
    // Flags 0x0002 mark only resistance, yet the length section's bytes still follow it in the
    // body.
    t.fields.Set("flags", 0x0002);  // resistance only: the length section still follows it
    CQuorvexImageBuilder b;
    b.Job(7, "SITE").Test(t);
    Load(b);
    ASSERT_TRUE(quorvex::UnpackTestRecord(images.test, FirstTest(), work));
    quorvex::DecodeSections(work);
    EXPECT_EQ(LeWord(Work(), 138), 1001);
    // Length is copied but stays big-endian because its flag is not set.
    EXPECT_EQ(BeWord(Work(), 148), 2001) << "length is converted only under its flag";
    // Everything from capacitance on is zero because no other section is present, and the wiremap
    // bytes 122 to 137 are zero too.
    EXPECT_TRUE(std::all_of(Work().begin() + 158, Work().end(), [](std::uint8_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(Work().begin() + 122, Work().begin() + 138, [](std::uint8_t v) { return v == 0; }));
}

TEST_F(QuorvexImageTest, FibreCableKeepsOnlyTheAttenuationFlag)
{
    SimImageTest t = FullTest(1);
    // Cable code 650 with flags 0x8FFF; after unpacking the flag word holds only 0x0020.
    t.fields.Set("cableCode", 650).Set("flags", 0x8FFF);
    CQuorvexImageBuilder b;
    b.Job(7, "SITE").Test(t);
    Load(b);
    ASSERT_TRUE(quorvex::UnpackTestRecord(images.test, FirstTest(), work));
    EXPECT_EQ(LeWord(Work(), 22), 0x0020);
    quorvex::DecodeSections(work);
    // Attenuation, the only flag left, is decoded to little-endian.
    EXPECT_EQ(LeWord(Work(), 252), 5001);
    EXPECT_EQ(BeWord(Work(), 138), 1001) << "other sections are copied but not decoded";
}

TEST_F(QuorvexImageTest, SectionsPastTheBodyEndTheChain)
{
    // Cuts of 4, 16 and 40 bytes from the full test body.
    for (int cut : {4, 16, 40}) {
        SCOPED_TRACE(cut);
        SimImageTest t = FullTest(1);
        t.lengthAdjust = -cut;
        CQuorvexImageBuilder b;
        b.Job(7, "SITE").Test(t);
        Load(b);
        // 0xAA shows whether a failed unpack clears the working record: afterwards every byte must
        // be 0.
        work.bytes.fill(0xAA);
        const std::size_t test = FirstTest();
        // 4 bytes fewer only takes the two bytes the tester keeps after the fields.
        EXPECT_EQ(quorvex::UnpackTestRecord(images.test, test, work), cut == 4);
        if (cut != 4) {
            EXPECT_TRUE(std::all_of(Work().begin(), Work().end(), [](std::uint8_t v) { return v == 0; }));
        }
    }
}

// ---- The test cable ----

TEST_F(QuorvexImageTest, TestCableIsTheRecordPatchedByTheTest)
{
    SimFields cable = PlainCableFields(600);
    // Record values differ from the test's, so each field shows whether it came from the record or
    // from the test.
    cable.Set("nvp", {1, 2, 3, 4}).Set("pairCodes", {9, 9, 9, 9}).Set("attenuation.value", 555).Set("flags", 0x1234)
        .Set("nearAdaptor", 1).Set("farAdaptor", 2).Set("next.table", {40});
    struct Row {
        const char* name;
        unsigned code;
        const char* testCable;  // the test's own cable name
        bool found;
        const char* expectedName;
        // Word 50 is byte 100; 5201 is the test's first attenuation word.
        int lossLimit;  // word 50
    } const kRows[] = {
        {"RecordName", 600, "", true, "CAT 5E UTP", 5201},
        {"OwnName", 600, "MY CABLE", true, "MY CABLE", 5201},
        // The name runs to the brim of its 18 bytes and From follows it directly.
        {"OwnNameFillingItsField", 600, "ABCDEFGHIJKLMNOPQR", true, "ABCDEFGHIJKLMNOPQR", 5201},
        {"NoRecord", 601, "", false, "", 0},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        SimImageTest t = FullTest(1);
        t.fields.Set("cableCode", row.code).SetText("cableName", row.testCable);
        CQuorvexImageBuilder b;
        b.Job(7, "SITE").Test(t).Cable(cable);
        Load(b);
        ASSERT_TRUE(quorvex::UnpackTestRecord(images.test, FirstTest(), work));
        quorvex::DecodeSections(work);
        // 0xEE in every byte shows what FillTestCable writes: without a record the code, name and
        // tables read 0 while the test's own fields are still filled in.
        testCable.fill(0xEE);
        EXPECT_EQ(quorvex::FillTestCable(images, work, testCable), row.found);
        const std::span<const std::uint8_t> tc(testCable);
        EXPECT_EQ(qimage::FieldText(tc.subspan(8, 32)), row.expectedName);
        EXPECT_EQ(LeWord(tc, 0), row.found ? 600 : 0);
        EXPECT_EQ(LeWord(tc, 206), row.found ? 40 : 0) << "the record's own tables stay";
        // Near adaptor 100 and far adaptor 200 come from the test, not the record's 1 and 2.
        EXPECT_EQ(LeWord(tc, 4), 100);
        EXPECT_EQ(LeWord(tc, 6), 200);
        EXPECT_EQ(LeWord(tc, 100), row.lossLimit) << "code 600 takes the test's loss limit";
        // For code 600 byte 102 holds 0x0020; with code 310 in the next test it holds 0x7FFF.
        EXPECT_EQ(LeWord(tc, 102), 0x0020);
        // Pair codes and NVP words come from the test, replacing the record's 9s and 1 to 4.
        EXPECT_EQ(tc[122], 0x12);
        EXPECT_EQ(tc[125], 0x78);
        EXPECT_EQ(LeWord(tc, 128), 69);
        EXPECT_EQ(LeWord(tc, 134), 72);
    }
}

TEST_F(QuorvexImageTest, OnlyFibreLossCodeTakesTheTestsLossLimit)
{
    CQuorvexImageBuilder b;
    b.Job(7, "SITE").Test(FullTest(1)).Cable(PlainCableFields(310).Set("attenuation.value", 555));
    Load(b);
    ASSERT_TRUE(quorvex::UnpackTestRecord(images.test, FirstTest(), work));
    quorvex::DecodeSections(work);
    EXPECT_TRUE(quorvex::FillTestCable(images, work, testCable));
    // With code 310 word 50 keeps the record's 555 instead of the test's 5201.
    EXPECT_EQ(LeWord(testCable, 100), 555);
    EXPECT_EQ(LeWord(testCable, 102), 0x7FFF);
}

// ---- The tester's calendar, judged by Python's datetime ----

struct TimeCase {
    // Seconds since 1 January 1990 and, when set, the date the tester shows there.
    std::uint32_t seconds;
    const char* testerDate;  // where the tester's calendar parts from the Gregorian one
};

std::string PythonDates(const std::vector<std::uint32_t>& seconds)
{
    // Prints each count as a Gregorian date one per line, in the input order, so the test can read
    // them back with getline.
    std::string script = "import datetime\nbase = datetime.datetime(1990, 1, 1)\nfor s in [";
    for (std::uint32_t s : seconds) script += std::to_string(s) + ",";
    script += "]:\n    print((base + datetime.timedelta(seconds=s)).strftime('%Y-%m-%d %H:%M:%S'))\n";
    TempFolder dir;
    WriteFileText(dir.Path("dates.py"), script);
    std::string out;
    // A failing run leaves out empty; getline then gives empty strings, which fail the comparisons
    // below.
    EXPECT_EQ(RunCommand("python3 " + dir.Path("dates.py"), &out), 0) << "python3 is needed (scripts/setup)";
    return out;
}

std::string Text(const qimage::ImageTime& t)
{
    char text[32];
    // Same format as the Python strftime pattern, so the two texts compare directly.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

TEST(QuorvexImageTime, SplitsAsTheCalendarDoesUntil2100)
{
    // The first case is the base itself; the others cover leap days, year ends, the last second of
    // a day, and the 32-bit maximum.
    const TimeCase kTimes[] = {
        {0, nullptr},                    // 1 January 1990
        {1095u * 86400, nullptr},        // 31 December 1992
        {1096u * 86400, nullptr},        // 1 January 1993
        {1096u * 86400 + 86399, nullptr},
        {789u * 86400 + 3723, nullptr},  // 29 February 1992
        {320673600, nullptr},            // 29 February 2000
        {347155199, nullptr},            // 31 December 2000
        {3476390399u, nullptr},          // 28 February 2100, the last day the calendars agree
        {3476390400u, "2100-02-29 00:00:00"},  // the tester keeps 29 February 2100
        {4294967295u, "2126-02-06 06:28:15"},  // and stays a day behind
    };
    std::vector<std::uint32_t> seconds;
    for (const TimeCase& c : kTimes) seconds.push_back(c.seconds);
    std::istringstream python(PythonDates(seconds));
    // Python's lines arrive in the same order as kTimes, so the nth line belongs to the nth case.
    for (const TimeCase& c : kTimes) {
        std::string gregorian;
        std::getline(python, gregorian);
        SCOPED_TRACE(testing::Message() << c.seconds << " s, " << gregorian);
        const std::string tester = Text(quorvex::SplitImageTime(c.seconds));
        // Past 28 February 2100 the tester must match its own date and differ from the Gregorian
        // one, so a splitter that agrees with the Gregorian calendar here fails.
        if (c.testerDate) {
            EXPECT_EQ(tester, c.testerDate);
            EXPECT_NE(tester, gregorian);
        } else {
            EXPECT_EQ(tester, gregorian);
        }
    }
}

}  // namespace
