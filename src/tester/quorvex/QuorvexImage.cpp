// Reading a QUORVEX tester's memory images: turning their numbers into the PC's order, the
// walk over the test image's record chain, unpacking a test record with its sections, the
// cable record of a test, and the tester's calendar. Nothing is read outside an image.
#include "tester/quorvex/Quorvex.h"

#include <algorithm>
#include <cassert>

using namespace qimage;

namespace {

// Image headers are read before the conversion too, as the tester wrote them.
std::uint16_t BigWord(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

void Reverse(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width)
{
    std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + width));
}

// The body of the record whose header is at `header`; none at the end mark, at the end of
// the image, or when the body would reach past it.
std::optional<std::size_t> RecordAt(std::span<const std::uint8_t> image, std::size_t header)
{
    if (header > image.size() || image.size() - header < kHeaderBytes) return std::nullopt;
    const std::uint16_t word = UWord(image, header);
    if (word == kEndMark) return std::nullopt;
    const std::size_t body = header + kHeaderBytes;
    if ((word & kLengthMask) > image.size() - body) return std::nullopt;
    return body;
}

// A body position as the walk gives it: its header inside the image and its body too.
std::optional<std::span<const std::uint8_t>> BodyAt(std::span<const std::uint8_t> image, std::size_t body)
{
    if (body < kHeaderBytes || RecordAt(image, body - kHeaderBytes) != body) return std::nullopt;
    return image.subspan(body, UWord(image, body - kHeaderBytes) & kLengthMask);
}

// A test record must hold its whole fixed part; a shorter one is of no kind the walks know.
bool IsJobBody(std::span<const std::uint8_t> body)
{
    return body.size() >= 2 && (UWord(body, kTestFirstWord) & kTestRecordBit) == 0;
}

bool IsTestBody(std::span<const std::uint8_t> body)
{
    return body.size() >= kTestFixedBytes && (UWord(body, kTestFirstWord) & kTestRecordBit) != 0;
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
constexpr TwoSetLength kTwoSetLengths[] = {
    {0x0001, 16}, {0x0002, 10}, {0x0010, 76}, {0x0020, 26}, {0x0040, 36}, {0x0080, 52}, {0x0100, 10},
    {0x0200, 20}, {0x0400, 52}, {0x0800, 36}, {0x1000, 4},  {0x2000, 148}, {0x4000, 52},
};
constexpr std::uint16_t kCapacitanceFlag = 0x0008;
constexpr std::uint16_t kRepeatedFlags = 0x2000 | 0x4000;

constexpr std::uint32_t kSecondsPerDay = 86400;
constexpr std::array<int, 12> kCommonMonths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::array<int, 12> kLeapMonths = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

int CQuorvex::RectifyImages(int cableLength)
{
    const std::span<std::uint8_t> image(m_pTestImage);
    int converted = 0;
    // The same walk as FirstImageRecord and NextImageRecord, but on headers still in the
    // tester's order. A header is turned before its body is judged, so that the later walks
    // end the chain at the same record.
    for (std::size_t header = 0; header <= image.size() && image.size() - header >= kHeaderBytes;) {
        const std::uint16_t word = BigWord(image, header);
        if (word == kEndMark) break;
        Reverse(image, header, 2);
        const std::size_t body = header + kHeaderBytes;
        const std::size_t length = word & kLengthMask;
        if (length > image.size() - body) break;
        const std::span<std::uint8_t> bytes = image.subspan(body, length);
        if (length >= 2) Reverse(bytes, kTestFirstWord, 2);
        if ((word & kKindMask) == kKindActive && IsTestBody(bytes)) {
            RectifyTestFields(bytes);
            ++converted;
        }
        header = body + length;
    }
    RectifyCableRecords(cableLength);
    return converted;
}

void CQuorvex::RectifyCableRecords(int cableLength)
{
    const std::size_t announced = cableLength > 0 ? static_cast<std::size_t>(cableLength) / kCableRecordBytes : 0;
    const std::size_t records = std::min(announced, m_pCableImage.size() / kCableRecordBytes);
    const std::span<std::uint8_t> cables(m_pCableImage);
    for (std::size_t r = 0; r < records; ++r) RectifyCableRecord(cables.subspan(r * kCableRecordBytes, kCableRecordBytes));
    const std::span<std::uint8_t> custom(m_CustomCables);
    for (std::size_t r = 0; r < kCustomCables; ++r) RectifyCableRecord(custom.subspan(r * kCableRecordBytes, kCableRecordBytes));
}

CQuorvex::ImagePos CQuorvex::FirstImageRecord() const
{
    return RecordAt(m_pTestImage, 0);
}

CQuorvex::ImagePos CQuorvex::NextImageRecord(std::size_t body) const
{
    const auto bytes = BodyAt(m_pTestImage, body);
    assert(bytes && "a position the walk did not give");
    if (!bytes) return std::nullopt;
    return RecordAt(m_pTestImage, body + bytes->size());
}

int CQuorvex::RecordKind(std::size_t body) const
{
    if (!BodyAt(m_pTestImage, body)) return 0;
    return UWord(m_pTestImage, body - kHeaderBytes) & kKindMask;
}

bool CQuorvex::IsDeletedRecord(std::size_t body) const
{
    return (RecordKind(body) & 1) == 0;
}

std::span<const std::uint8_t> CQuorvex::ImageBody(std::size_t body) const
{
    return BodyAt(m_pTestImage, body).value_or(std::span<const std::uint8_t>{});
}

std::string CQuorvex::ImageJobName(std::size_t job) const
{
    const std::span<const std::uint8_t> body = ImageBody(job);
    return IsJobBody(body) ? TesterText(FieldText(body.subspan(kJobName))) : std::string();
}

CQuorvex::ImagePos CQuorvex::NextJobRecord(ImagePos position) const
{
    for (ImagePos at = position ? NextImageRecord(*position) : FirstImageRecord(); at; at = NextImageRecord(*at))
        if (RecordKind(*at) >= kKindDeleted && IsJobBody(ImageBody(*at))) return at;
    return std::nullopt;
}

CQuorvex::ImagePos CQuorvex::NextActiveJobRecord(ImagePos position) const
{
    for (ImagePos at = position ? NextImageRecord(*position) : FirstImageRecord(); at; at = NextImageRecord(*at))
        if (RecordKind(*at) == kKindActive && IsJobBody(ImageBody(*at))) return at;
    return std::nullopt;
}

CQuorvex::ImagePos CQuorvex::NextTestOfJob(std::size_t job, ImagePos position) const
{
    const std::span<const std::uint8_t> jobBody = ImageBody(job);
    if (!IsJobBody(jobBody)) return std::nullopt;
    const std::uint16_t number = UWord(jobBody, kJobNumber);
    for (ImagePos at = position ? NextImageRecord(*position) : FirstImageRecord(); at; at = NextImageRecord(*at)) {
        const std::span<const std::uint8_t> body = ImageBody(*at);
        if (RecordKind(*at) >= kKindDeleted && IsTestBody(body) && UWord(body, kTestJob) == number) return at;
    }
    return std::nullopt;
}

int CQuorvex::CountJobTests(std::size_t job, bool activeOnly, int& tests, int& passed) const
{
    tests = 0;
    passed = 0;
    for (ImagePos at = NextTestOfJob(job, std::nullopt); at; at = NextTestOfJob(job, at)) {
        if (activeOnly && IsDeletedRecord(*at)) continue;
        ++tests;
        if ((ImageBody(*at)[kTestResult] & 1) == 0) ++passed;
    }
    return tests;
}

bool CQuorvex::HasTwoSets(std::size_t test) const
{
    const std::span<const std::uint8_t> body = ImageBody(test);
    if (!IsTestBody(body)) return false;
    const std::uint16_t flags = UWord(body, kTestFlags) & ~kOmittedFromCatalogue;
    if ((flags & kRepeatedFlags) == 0) return false;
    std::size_t length = kTwoSetStart + ((flags & kCapacitanceFlag) ? kCapacitanceAndLengthBytes : kLengthSectionBytes);
    for (const TwoSetLength& section : kTwoSetLengths)
        if (flags & section.flag) length += section.bytes;
    length = (length + 3) & ~std::size_t{3};
    return length == body.size();
}

bool CQuorvex::UnpackTestRecord(std::size_t test)
{
    m_WorkRecord.fill(0);
    m_nSetCount = 1;
    const std::span<const std::uint8_t> body = ImageBody(test);
    if (!IsTestBody(body)) return false;
    const int sets = HasTwoSets(test) ? 2 : 1;
    std::copy_n(body.begin(), kTestFixedBytes, m_WorkRecord.begin());
    const std::uint16_t flags = UWord(body, kTestFlags);
    std::size_t from = kTestFixedBytes;
    for (const SectionLayout& section : kSections) {
        if (!section.always && (flags & section.flag) == 0) continue;
        const std::size_t bytes = section.bytes * (section.repeated ? static_cast<std::size_t>(sets) : 1);
        if (bytes > body.size() - from) {
            m_WorkRecord.fill(0);
            return false;
        }
        std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(from), bytes, m_WorkRecord.begin() + section.offset);
        from += bytes;
    }
    m_nSetCount = sets;
    if (UWord(m_WorkRecord, kTestCableCode) / 100 == kFibreCodeHundreds) PutWord(m_WorkRecord, kTestFlags, kFibreFlags);
    return true;
}

void CQuorvex::DecodeSection(std::uint16_t flag)
{
    const auto section = std::find_if(kSections.begin(), kSections.end(), [flag](const SectionLayout& s) { return s.flag == flag; });
    if (section == kSections.end()) return;
    const int sets = section->repeated ? std::clamp(m_nSetCount, 1, kMaxSets) : 1;
    const std::span<std::uint8_t> work(m_WorkRecord);
    for (int set = 0; set < sets; ++set)
        for (const NumberRun& run : section->runs)
            for (std::size_t i = 0; i < run.count; ++i)
                Reverse(work, run.offset + static_cast<std::size_t>(set) * section->bytes + i * run.bytes, run.bytes);
}

void CQuorvex::DecodeSections()
{
    const std::uint16_t flags = UWord(m_WorkRecord, kTestFlags);
    for (const SectionLayout& section : kSections)
        if (flags & section.flag) DecodeSection(section.flag);
}

std::optional<CableRecord> CQuorvex::FindCableRecord(std::uint16_t code) const
{
    if (code >= kCustomCodeBase) {
        const std::size_t index = code - kCustomCodeBase;
        if (index >= kCustomCables) return std::nullopt;
        return CableRecord(m_CustomCables.data() + index * kCableRecordBytes, kCableRecordBytes);
    }
    const std::size_t held = m_pCableImage.size() / kCableRecordBytes;
    const std::size_t records = m_nCableRecords > 0 ? std::min(static_cast<std::size_t>(m_nCableRecords), held) : 0;
    for (std::size_t r = 0; r < records; ++r) {
        const CableRecord record(m_pCableImage.data() + r * kCableRecordBytes, kCableRecordBytes);
        if (UWord(record, 2 * kCableCode) == code) return record;
    }
    return std::nullopt;
}

bool CQuorvex::FillTestCable()
{
    const std::span<const std::uint8_t> work(m_WorkRecord);
    const std::span<std::uint8_t> cable(m_TestCable);
    const std::uint16_t code = UWord(work, kTestCableCode);
    const std::optional<CableRecord> record = FindCableRecord(code);
    if (record) std::copy(record->begin(), record->end(), cable.begin());
    else std::fill(cable.begin(), cable.end(), std::uint8_t{0});

    const std::string name = FieldText(work.subspan(kTestCableName, kNameWidth));
    if (!name.empty()) {
        const std::span<std::uint8_t> field = cable.subspan(2 * kCableName, kCableNameBytes);
        std::fill(field.begin(), field.end(), std::uint8_t{0});
        std::copy(name.begin(), name.end(), field.begin());
    }
    for (std::size_t pair = 0; pair < 4; ++pair) PutWord(cable, 2 * (kCableNvp + pair), UWord(work, kTestNvp + 2 * pair));
    std::copy_n(work.begin() + kTestPairCodes, 4, cable.begin() + kCablePairCodesByte);
    if (code == kFibreLossCode) PutWord(cable, 2 * kCableAttenuationValue, UWord(work, kFibreLossLimit));
    PutWord(cable, 2 * kCableFlags, UWord(work, kTestFlags));
    PutWord(cable, 2 * kCableNearAdaptor, UWord(work, kTestNearAdaptor));
    PutWord(cable, 2 * kCableFarAdaptor, UWord(work, kTestFarAdaptor));
    return record.has_value();
}

// Every fourth year from 1992 is a leap year, 2100 too: the tester's calendar has no
// century rule, and its dates from 1 March 2100 on are a day behind the Gregorian ones.
ImageTime CQuorvex::SplitImageTime(std::uint32_t seconds)
{
    const std::uint32_t days = seconds / kSecondsPerDay;
    const std::uint32_t rest = seconds % kSecondsPerDay;
    int year = static_cast<int>(days / 365);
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
