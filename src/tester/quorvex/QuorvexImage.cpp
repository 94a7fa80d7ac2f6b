// Reading a QUORVEX tester's memory images. Nothing is read outside an image.
#include "tester/quorvex/QuorvexImage.h"

#include <algorithm>
#include <cassert>

namespace quorvex {

using namespace qimage;

namespace {

// Image headers are read before the conversion too, as the tester wrote them.
std::uint16_t BigWord(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // The high byte comes first, so bytes 0x12, 0x34 give 0x1234; the caller keeps offset + 1
    // inside the span.
    return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

// Turns a word (width 2) or long (width 4) in place, swapping its byte order.
void Reverse(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width)
{
    std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + width));
}

// The body of the record whose header is at `header`; none at the end mark, at the end of
// the image, or when the body would reach past it.
std::optional<std::size_t> RecordAt(std::span<const std::uint8_t> image, std::size_t header)
{
    // Testing header > size first keeps size - header from wrapping below zero.
    if (header > image.size() || image.size() - header < kHeaderBytes) return std::nullopt;
    const std::uint16_t word = UWord(image, header);
    if (word == kEndMark) return std::nullopt;
    const std::size_t body = header + kHeaderBytes;
    // The length is compared with the bytes left after the header rather than adding it to body,
    // so a large length cannot overflow.
    if ((word & kLengthMask) > image.size() - body) return std::nullopt;
    return body;
}

// A body position as the walk gives it: its header inside the image and its body too.
std::optional<std::span<const std::uint8_t>> BodyAt(std::span<const std::uint8_t> image, std::size_t body)
{
    // A position counts only when the header just before it reads as a valid record ending inside
    // the image, the same test RecordAt applies during a walk.
    if (body < kHeaderBytes || RecordAt(image, body - kHeaderBytes) != body) return std::nullopt;
    return image.subspan(body, UWord(image, body - kHeaderBytes) & kLengthMask);
}

// A test record must hold its whole fixed part; a shorter one is of no kind the walks know.
bool IsJobBody(std::span<const std::uint8_t> body)
{
    // A job body needs only its first word; what sets it apart is the test bit being clear.
    return body.size() >= 2 && (UWord(body, kTestFirstWord) & kTestRecordBit) == 0;
}

bool IsTestBody(std::span<const std::uint8_t> body)
{
    return body.size() >= kTestFixedBytes && (UWord(body, kTestFirstWord) & kTestRecordBit) != 0;
}

// The next record after `position` (from the start of the chain when it is none) that is wanted.
template <typename Wanted>
ImagePos NextRecord(std::span<const std::uint8_t> image, ImagePos position, Wanted wanted)
{
    // Each record from the start (or after `position`) is handed to `wanted` with its kind and
    // body; the first accepted one is returned.
    for (ImagePos at = position ? NextImageRecord(image, *position) : FirstImageRecord(image); at;
         at = NextImageRecord(image, *at))
        if (wanted(RecordKind(image, *at), ImageBody(image, *at))) return at;
    return std::nullopt;
}

void RectifyTestFields(std::span<std::uint8_t> body)
{
    for (std::size_t offset : kFixedWords) Reverse(body, offset, 2);
    for (std::size_t offset : kFixedLongs) Reverse(body, offset, 4);
}

void RectifyCableRecord(std::span<std::uint8_t> record)
{
    for (const WordRun& run : kCableWordRuns)
        for (std::size_t word = run.first; word < std::size_t{run.first} + run.count; ++word) Reverse(record, 2 * word, 2);
}

// Record lengths the tester uses when the last two sections come twice; "always" is the
// length section, with the capacitance section when that is present.
struct TwoSetLength {
    std::uint16_t flag;
    std::size_t bytes;
};
constexpr std::size_t kTwoSetStart = 124;
constexpr std::size_t kLengthSectionBytes = 10;
constexpr std::size_t kCapacitanceAndLengthBytes = 28;
// For a test with two sets, each section flag set in its flags adds that section's bytes to the
// length the record must have.
constexpr TwoSetLength kTwoSetLengths[] = {
    {0x0001, 16}, {0x0002, 10}, {0x0010, 76}, {0x0020, 26}, {0x0040, 36}, {0x0080, 52}, {0x0100, 10},
    {0x0200, 20}, {0x0400, 52}, {0x0800, 36}, {0x1000, 4},  {0x2000, 148}, {0x4000, 52},
};
constexpr std::uint16_t kCapacitanceFlag = 0x0008;
// A record is checked for two sets only when one of these flags is set.
constexpr std::uint16_t kRepeatedFlags = 0x2000 | 0x4000;

constexpr std::uint32_t kSecondsPerDay = 86400;
constexpr std::array<int, 12> kCommonMonths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<int, 12> kLeapMonths = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

int RectifyImages(Images& images, int cableLength)
{
    const std::span<std::uint8_t> image(images.test);
    int converted = 0;
    // The same walk as FirstImageRecord and NextImageRecord, but on headers still in the
    // tester's order. A header is turned before its body is judged, so that the later walks
    // end the chain at the same record.
    for (std::size_t header = 0; header <= image.size() && image.size() - header >= kHeaderBytes;) {
        // The header is read in the tester's byte order, then turned.
        const std::uint16_t word = BigWord(image, header);
        if (word == kEndMark) break;
        Reverse(image, header, 2);
        const std::size_t body = header + kHeaderBytes;
        const std::size_t length = word & kLengthMask;
        if (length > image.size() - body) break;
        const std::span<std::uint8_t> bytes = image.subspan(body, length);
        // The first body word of every record is turned, so the test bit reads the same way here
        // and in the later walks.
        if (length >= 2) Reverse(bytes, kTestFirstWord, 2);
        // Only active test records have their fixed words and longs turned; job records and
        // deleted tests keep the rest of their bodies as they came.
        if ((word & kKindMask) == kKindActive && IsTestBody(bytes)) {
            RectifyTestFields(bytes);
            ++converted;
        }
        // The next header follows this body directly; an end mark, an overrunning body or too few
        // bytes for a header ends the walk.
        header = body + length;
    }
    // Cable records are turned on every call; the count returned covers test records only.
    RectifyCableRecords(images, cableLength);
    return converted;
}

void RectifyCableRecords(Images& images, int cableLength)
{
    // The cable image's announced byte length becomes whole records, a partial last record left
    // unturned; a length of zero or less turns none.
    const std::size_t announced = cableLength > 0 ? static_cast<std::size_t>(cableLength) / kCableRecordBytes : 0;
    // An announced length larger than the cable image holds is cut to what it holds.
    const std::size_t records = std::min(announced, images.cable.size() / kCableRecordBytes);
    const std::span<std::uint8_t> cables(images.cable);
    for (std::size_t r = 0; r < records; ++r) RectifyCableRecord(cables.subspan(r * kCableRecordBytes, kCableRecordBytes));
    const std::span<std::uint8_t> custom(images.custom);
    // All kCustomCables records are turned, so the custom image must hold at least that many.
    for (std::size_t r = 0; r < kCustomCables; ++r) RectifyCableRecord(custom.subspan(r * kCableRecordBytes, kCableRecordBytes));
}

ImagePos FirstImageRecord(std::span<const std::uint8_t> image)
{
    // The chain's first header is at byte 0.
    return RecordAt(image, 0);
}

ImagePos NextImageRecord(std::span<const std::uint8_t> image, std::size_t body)
{
    const auto bytes = BodyAt(image, body);
    assert(bytes && "a position the walk did not give");
    // Without the assert (release builds) a position that is not a record ends the walk.
    if (!bytes) return std::nullopt;
    return RecordAt(image, body + bytes->size());
}

int RecordKind(std::span<const std::uint8_t> image, std::size_t body)
{
    // A position that is not a record has kind 0.
    if (!BodyAt(image, body)) return 0;
    return UWord(image, body - kHeaderBytes) & kKindMask;
}

bool IsDeletedRecord(std::span<const std::uint8_t> image, std::size_t body)
{
    // A clear low kind bit counts as deleted, so a position that is not a record is reported
    // deleted too.
    return (RecordKind(image, body) & 1) == 0;
}

std::span<const std::uint8_t> ImageBody(std::span<const std::uint8_t> image, std::size_t body)
{
    // An empty span for a bad position, which both IsJobBody and IsTestBody refuse.
    return BodyAt(image, body).value_or(std::span<const std::uint8_t>{});
}

std::string ImageJobName(std::span<const std::uint8_t> image, std::size_t job)
{
    const std::span<const std::uint8_t> body = ImageBody(image, job);
    return IsJobBody(body) ? FieldText(body.subspan(kJobName)) : std::string();
}

ImagePos NextJobRecord(std::span<const std::uint8_t> image, ImagePos position)
{
    // Kinds from kKindDeleted up are taken, so deleted jobs are found too; NextActiveJobRecord
    // takes active ones only.
    return NextRecord(image, position, [](int kind, auto body) { return kind >= kKindDeleted && IsJobBody(body); });
}

ImagePos NextActiveJobRecord(std::span<const std::uint8_t> image, ImagePos position)
{
    return NextRecord(image, position, [](int kind, auto body) { return kind == kKindActive && IsJobBody(body); });
}

ImagePos NextTestOfJob(std::span<const std::uint8_t> image, std::size_t job, ImagePos position)
{
    const std::span<const std::uint8_t> jobBody = ImageBody(image, job);
    if (!IsJobBody(jobBody)) return std::nullopt;
    // A test belongs to a job when its job word equals the job's number; tests are searched over
    // the whole chain after `position`, not just after the job.
    const std::uint16_t number = UWord(jobBody, kJobNumber);
    return NextRecord(image, position, [number](int kind, auto body) {
        return kind >= kKindDeleted && IsTestBody(body) && UWord(body, kTestJob) == number;
    });
}

int CountJobTests(std::span<const std::uint8_t> image, std::size_t job, bool activeOnly, int& tests, int& passed)
{
    tests = 0;
    passed = 0;
    for (ImagePos at = NextTestOfJob(image, job, std::nullopt); at; at = NextTestOfJob(image, job, at)) {
        if (activeOnly && IsDeletedRecord(image, *at)) continue;
        ++tests;
        // A test counts as passed when the low bit of its result byte is clear; with activeOnly,
        // deleted tests count for neither total.
        if ((ImageBody(image, *at)[kTestResult] & 1) == 0) ++passed;
    }
    return tests;
}

bool HasTwoSets(std::span<const std::uint8_t> image, std::size_t test)
{
    const std::span<const std::uint8_t> body = ImageBody(image, test);
    if (!IsTestBody(body)) return false;
    // The catalogue-omission bit is masked out so it cannot add a section length.
    const std::uint16_t flags = UWord(body, kTestFlags) & ~kOmittedFromCatalogue;
    if ((flags & kRepeatedFlags) == 0) return false;
    std::size_t length = kTwoSetStart + ((flags & kCapacitanceFlag) ? kCapacitanceAndLengthBytes : kLengthSectionBytes);
    for (const TwoSetLength& section : kTwoSetLengths)
        if (flags & section.flag) length += section.bytes;
    // The length is rounded up to a multiple of four; e.g. flags 0x2000 alone without capacitance
    // give 124 + 10 + 148 = 282, rounded to 284, so only a 284-byte body has two sets.
    length = (length + 3) & ~std::size_t{3};
    return length == body.size();
}

bool UnpackTestRecord(std::span<const std::uint8_t> image, std::size_t test, WorkRecord& work)
{
    // Cleared first, so a refused record leaves a zeroed work area holding one set.
    work.bytes.fill(0);
    work.sets = 1;
    const std::span<const std::uint8_t> body = ImageBody(image, test);
    if (!IsTestBody(body)) return false;
    const int sets = HasTwoSets(image, test) ? 2 : 1;
    // IsTestBody has already ensured the whole fixed part is present.
    std::copy_n(body.begin(), kTestFixedBytes, work.bytes.begin());
    const std::uint16_t flags = UWord(body, kTestFlags);
    std::size_t from = kTestFixedBytes;
    // Sections are read back to back in kSections order; an always section is taken whatever the
    // flags, and a repeated one takes two copies when the record has two sets.
    for (const SectionLayout& section : kSections) {
        if (!section.always && (flags & section.flag) == 0) continue;
        const std::size_t bytes = section.bytes * (section.repeated ? static_cast<std::size_t>(sets) : 1);
        // A body too short for its sections clears the work area again and leaves one set.
        if (bytes > body.size() - from) {
            work.bytes.fill(0);
            return false;
        }
        std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(from), bytes, work.bytes.begin() + section.offset);
        from += bytes;
    }
    work.sets = sets;
    // The fibre flags replace the test's own only after the sections were chosen by the original
    // flags.
    if (UWord(work.bytes, kTestCableCode) / 100 == kFibreCodeHundreds) PutWord(work.bytes, kTestFlags, kFibreFlags);
    return true;
}

void DecodeSection(WorkRecord& work, std::uint16_t flag)
{
    // A flag with no section layout leaves the work area unchanged.
    const auto section = std::find_if(kSections.begin(), kSections.end(), [flag](const SectionLayout& s) { return s.flag == flag; });
    if (section == kSections.end()) return;
    // The set count is held between 1 and kMaxSets, so a bad value cannot reverse past the
    // sections.
    const int sets = section->repeated ? std::clamp(work.sets, 1, kMaxSets) : 1;
    for (int set = 0; set < sets; ++set)
        for (const NumberRun& run : section->runs)
            for (std::size_t i = 0; i < run.count; ++i)
                Reverse(work.bytes, run.offset + static_cast<std::size_t>(set) * section->bytes + i * run.bytes, run.bytes);
}

void DecodeSections(WorkRecord& work)
{
    // Only sections whose flag is set are decoded; an always section with its flag clear stays as
    // copied.
    const std::uint16_t flags = UWord(work.bytes, kTestFlags);
    for (const SectionLayout& section : kSections)
        if (flags & section.flag) DecodeSection(work, section.flag);
}

std::optional<CableRecord> FindCableRecord(const Images& images, std::uint16_t code)
{
    // Codes from kCustomCodeBase index the custom image directly, e.g. kCustomCodeBase + 2 is its
    // third record.
    if (code >= kCustomCodeBase) {
        const std::size_t index = code - kCustomCodeBase;
        if (index >= kCustomCables) return std::nullopt;
        return CableRecord(images.custom.data() + index * kCableRecordBytes, kCableRecordBytes);
    }
    const std::size_t held = images.cable.size() / kCableRecordBytes;
    // The record count is capped by what the cable image holds, and zero or less means none.
    const std::size_t records = images.cableRecords > 0 ? std::min(static_cast<std::size_t>(images.cableRecords), held) : 0;
    for (std::size_t r = 0; r < records; ++r) {
        const CableRecord record(images.cable.data() + r * kCableRecordBytes, kCableRecordBytes);
        // The first record carrying the code wins; later ones with the same code are never
        // reached.
        if (UWord(record, 2 * kCableCode) == code) return record;
    }
    return std::nullopt;
}

bool FillTestCable(const Images& images, const WorkRecord& workRecord, TestCable& testCable)
{
    const std::span<const std::uint8_t> work(workRecord.bytes);
    const std::span<std::uint8_t> cable(testCable);
    const std::uint16_t code = UWord(work, kTestCableCode);
    const std::optional<CableRecord> record = FindCableRecord(images, code);
    if (record) std::copy(record->begin(), record->end(), cable.begin());
    else std::fill(cable.begin(), cable.end(), std::uint8_t{0});

    const std::string name = FieldText(work.subspan(kTestCableName, kNameWidth));
    // A non-empty cable name in the test replaces the record's; the field is zeroed first so no
    // tail of the longer name remains.
    if (!name.empty()) {
        const std::span<std::uint8_t> field = cable.subspan(2 * kCableName, kCableNameBytes);
        std::fill(field.begin(), field.end(), std::uint8_t{0});
        std::copy(name.begin(), name.end(), field.begin());
    }
    for (std::size_t pair = 0; pair < 4; ++pair) PutWord(cable, 2 * (kCableNvp + pair), UWord(work, kTestNvp + 2 * pair));
    std::copy_n(work.begin() + kTestPairCodes, 4, cable.begin() + kCablePairCodesByte);
    // The attenuation value is taken from the test only for the fibre loss code.
    if (code == kFibreLossCode) PutWord(cable, 2 * kCableAttenuationValue, UWord(work, kFibreLossLimit));
    PutWord(cable, 2 * kCableFlags, UWord(work, kTestFlags));
    PutWord(cable, 2 * kCableNearAdaptor, UWord(work, kTestNearAdaptor));
    PutWord(cable, 2 * kCableFarAdaptor, UWord(work, kTestFarAdaptor));
    // testCable is filled either way; the result tells only whether a cable record was found.
    return record.has_value();
}

// Every fourth year from 1992 is a leap year, 2100 too: the tester's calendar has no
// century rule, and its dates from 1 March 2100 on are a day behind the Gregorian ones.
ImageTime SplitImageTime(std::uint32_t seconds)
{
    // Seconds count from 1 January 1990; e.g. day 1095 gives year 3 and day -1 below, which rolls
    // back to year 2 (1992, a leap year) and day 365, that is 31 December 1992.
    const std::uint32_t days = seconds / kSecondsPerDay;
    const std::uint32_t rest = seconds % kSecondsPerDay;
    int year = static_cast<int>(days / 365);
    // (year + 1) / 4 counts the leap days in the whole years before this one: one for year 3
    // (1992), none for years 0 to 2.
    int day = static_cast<int>(days % 365) - (year + 1) / 4;
    if (day < 0) {
        day += 365;
        year -= 1;
        if ((year + 2) % 4 == 0) day += 1;
    }
    const std::array<int, 12>& months = (year + 2) % 4 == 0 ? kLeapMonths : kCommonMonths;
    std::size_t month = 0;
    while (month + 1 < months.size() && day >= months[month]) day -= months[month++];
    return ImageTime{static_cast<std::uint16_t>(1990 + year), static_cast<std::uint8_t>(month + 1),
                     static_cast<std::uint8_t>(day + 1), static_cast<std::uint8_t>(rest / 3600),
                     static_cast<std::uint8_t>(rest % 3600 / 60), static_cast<std::uint8_t>(rest % 60)};
}

}  // namespace quorvex
