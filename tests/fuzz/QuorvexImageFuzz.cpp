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
#include "tester/quorvex/Quorvex.h"

namespace {

// The frequency-index blocks of the working record: (offset, count).
constexpr std::pair<std::size_t, std::size_t> kIndexBlocks[] = {
    {188, 6}, {226, 6}, {260, 4}, {286, 4}, {304, 4}, {322, 4}, {348, 4}, {404, 4},
    {430, 4}, {456, 4}, {474, 4}, {512, 12}, {586, 12}, {644, 4}, {670, 4}};

void DecodeTest(CQuorvex& q, std::size_t test)
{
    if (!q.UnpackTestRecord(test)) return;
    q.DecodeSections();
    q.FillTestCable();
    const std::span<const std::uint8_t> work(q.m_WorkRecord);
    CQuorvex::SplitImageTime(static_cast<std::uint32_t>(qimage::Long(work, 6)));
    for (auto [offset, count] : kIndexBlocks) {
        for (std::size_t i = 0; i < count; ++i) {
            const int index = qimage::Word(work, offset + 2 * i);
            CableLimits limits;
            q.LimitAt(index, limits, q.m_TestCable);
            q.IsExemptFrequency(index);
        }
    }
    quorvex::ParseContext ctx;
    ctx.curvePoints = q.m_strModelName == "QX2731" ? 13 : 11;
    ctx.marginMarkFlag = q.m_WorkRecord[20] & 2 ? 0 : 1;  // some byte of the input picks it
    MemoryFile text;
    q.WriteTestText(text, ctx);
    quorvex::ParseImageText(text.data, ctx);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QuorvexImageInput in = UnframeImages(data, size);
    CQuorvex q(nullptr, nullptr, nullptr);
    q.m_strModelName = in.model;
    q.m_pTestImage.assign(in.test.begin(), in.test.end());
    q.m_pCableImage.assign(in.cable.begin(), in.cable.end());
    q.m_nCableRecords = static_cast<int>(in.cable.size() / qimage::kCableRecordBytes);
    std::copy_n(in.custom.begin(), std::min(in.custom.size(), q.m_CustomCables.size()), q.m_CustomCables.begin());
    q.RectifyImages(static_cast<int>(in.cable.size()));
    q.BuildFrequencyPlan();

    for (auto at = q.FirstImageRecord(); at; at = q.NextImageRecord(*at)) q.IsDeletedRecord(*at);
    for (auto job = q.NextActiveJobRecord(std::nullopt); job; job = q.NextActiveJobRecord(job)) q.ImageJobName(*job);
    MemoryFile list;
    q.WriteJobListText(list);
    for (auto job = q.NextJobRecord(std::nullopt); job; job = q.NextJobRecord(job)) {
        q.WriteCatalogLine(*job, kUploadAll, list);
        int tests = 0;
        int passed = 0;
        q.CountJobTests(*job, true, tests, passed);
        for (auto test = q.NextTestOfJob(*job, std::nullopt); test; test = q.NextTestOfJob(*job, test)) DecodeTest(q, *test);
    }
    // Tests without a cable record are logged; the list would grow from input to input.
    theGlobals.m_ErrorList.DeleteAll();
    return 0;
}
