// Feeds arbitrary bytes to the serial driver's receive of a tester's three memory images, as
// a tester that answers each command and each XMODEM byte of ours with its next answer
// (PlayedInput.h): identity replies, the "SMS" and "SCZ" lengths, the blocks. An image is
// kept whole or not at all: nothing but the three images is ever left in the folder, and a
// receive that succeeded leaves all three, the test image within its announced length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "PlayedInput.h"
#include "ScriptedSerialLine.h"
#include "database/ProgramGlobals.h"
#include "tester/SerialDriver.h"

namespace fs = std::filesystem;

namespace {

void Check(bool holds)
{
    if (!holds) std::abort();
}

const fs::path& Folder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "korv-fuzz-images-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        return fs::path(pattern);
    }();
    return folder;
}

// Every wait short: silence costs the fuzzer real time.
SerialTiming QuickTiming()
{
    SerialTiming t;
    t.firstByteMs = 5;
    t.replySettleMs = 0;
    t.lineTimeoutMs = 30;
    t.afterWriteMs = 0;
    t.identityPauseMs = 0;
    t.imageRetryMs = 0;
    t.imagePauseMs = 0;
    t.customPauseMs = 0;
    t.xmodemStartMs = 5;
    t.xmodemStartTries = 2;
    t.xmodemByteMs = 5;
    t.xmodemBlockMs = 5;
    t.xmodemPurgeMs = 2;
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder())) fs::remove_all(entry.path(), ec);
    std::vector<std::string> answers = SplitAnswers(data, size);
    CSerialDriver driver(theGlobals, SerialDevicePaths{"played", "", "", ""}, QuickTiming(),
                         [&](const std::string&) -> Result<std::unique_ptr<ISerialLine>> {
                             return std::unique_ptr<ISerialLine>(std::make_unique<ScriptedSerialLine>(answers, false));
                         });
    Check(driver.OpenPort(0) == 0);

    const fs::path test = Folder() / "test.img", cable = Folder() / "cable.img", custom = Folder() / "custom.img";
    int testLength = 0, cableLength = 0;
    const int r = driver.ReceiveImages(test.string(), cable.string(), custom.string(), testLength, cableLength);

    const std::set<fs::path> images{test, cable, custom};
    for (const auto& entry : fs::directory_iterator(Folder())) Check(images.count(entry.path()) == 1);
    if (r >= 0) {
        Check(fs::exists(test) && fs::exists(cable) && fs::exists(custom));
        Check(fs::file_size(test) <= static_cast<std::uintmax_t>(testLength));
    }
    theGlobals.m_ErrorList.DeleteAll();
    return 0;
}
