// Feeds arbitrary bytes as a QUORVEX tester's three memory images (framed as
// QuorvexImageInput.h says) through the byte-order conversion, the chain walks, the
// unpacking and decoding of every test of every job, its cable record and test cable, the
// limits at each of its frequency indexes, and the texts written from them: the job list,
// the catalogue lines and each test's transfer text, read back by the reply parsers.
// Nothing may be read outside an image or the text tables.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "QuorvexImageInput.h"
#include "database/ProgramGlobals.h"
#include "tester/quorvex/QuorvexImageText.h"
#include "tester/quorvex/QuorvexParse.h"

namespace {

// The frequency-index blocks of the working record: (offset, count).
constexpr std::pair<std::size_t, std::size_t> kIndexBlocks[] = {
    {188, 6}, {226, 6}, {260, 4}, {286, 4}, {304, 4}, {322, 4}, {348, 4}, {404, 4},
    {430, 4}, {456, 4}, {474, 4}, {512, 12}, {586, 12}, {644, 4}, {670, 4}};

void DecodeTest(const quorvex::Images& images, quorvex::TextSettings& settings, std::size_t test)
{
    quorvex::ImageTest written;
    if (!quorvex::UnpackTestRecord(images.test, test, written.work)) return;
    quorvex::DecodeSections(written.work);
    quorvex::FillTestCable(images, written.work, written.cable);
    const std::span<const std::uint8_t> work(written.work.bytes);
    quorvex::SplitImageTime(static_cast<std::uint32_t>(qimage::Long(work, 6)));
    for (auto [offset, count] : kIndexBlocks) {
        for (std::size_t i = 0; i < count; ++i) {
            const int index = qimage::Word(work, offset + 2 * i);
            CableLimits limits;
            quorvex::LimitAt(settings.plan, index, limits, written.cable);
            quorvex::IsExemptFrequency(written.cable, index);
        }
    }
    quorvex::ParseContext ctx{.program = &theGlobals};
    ctx.curvePoints = settings.model == "QX2731" ? 13 : 11;
    settings.marginMarkFlag = written.work.bytes[20] & 2 ? 0 : 1;  // some byte of the input picks it
    MemoryFile text;
    quorvex::WriteTestText(text, written, images, settings, theGlobals.m_ErrorList);
    quorvex::ParseImageText(text.data, ctx);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QuorvexImageInput in = UnframeImages(data, size);
    quorvex::Images images;
    images.test.assign(in.test.begin(), in.test.end());
    images.cable.assign(in.cable.begin(), in.cable.end());
    images.cableRecords = static_cast<int>(in.cable.size() / qimage::kCableRecordBytes);
    std::copy_n(in.custom.begin(), std::min(in.custom.size(), images.custom.size()), images.custom.begin());
    quorvex::RectifyImages(images, static_cast<int>(in.cable.size()));
    const std::span<const std::uint8_t> image(images.test);
    quorvex::TextSettings settings{in.model, quorvex::BuildFrequencyPlan(in.model)};

    for (auto at = quorvex::FirstImageRecord(image); at; at = quorvex::NextImageRecord(image, *at))
        quorvex::IsDeletedRecord(image, *at);
    for (auto job = quorvex::NextActiveJobRecord(image, std::nullopt); job; job = quorvex::NextActiveJobRecord(image, job))
        quorvex::ImageJobName(image, *job);
    MemoryFile list;
    quorvex::WriteJobListText(image, list);
    for (auto job = quorvex::NextJobRecord(image, std::nullopt); job; job = quorvex::NextJobRecord(image, job)) {
        quorvex::WriteCatalogLine(images, *job, list);
        int tests = 0;
        int passed = 0;
        quorvex::CountJobTests(image, *job, true, tests, passed);
        for (auto test = quorvex::NextTestOfJob(image, *job, std::nullopt); test; test = quorvex::NextTestOfJob(image, *job, test))
            DecodeTest(images, settings, *test);
    }
    // Tests without a cable record are logged; the list would grow from input to input.
    theGlobals.m_ErrorList.DeleteAll();
    return 0;
}
