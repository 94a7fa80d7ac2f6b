// Feeds arbitrary bytes as a QUORVEX tester's three memory images (framed as
// QuorvexImageInput.h says) through the byte-order conversion, the chain walks, the
// unpacking and decoding of every test of every job, its cable record and test cable, and
// the limits at each of its frequency indexes. Nothing may be read outside an image.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "QuorvexImageInput.h"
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
    for (auto job = q.NextJobRecord(std::nullopt); job; job = q.NextJobRecord(job)) {
        int tests = 0;
        int passed = 0;
        q.CountJobTests(*job, true, tests, passed);
        for (auto test = q.NextTestOfJob(*job, std::nullopt); test; test = q.NextTestOfJob(*job, test)) DecodeTest(q, *test);
    }
    return 0;
}
