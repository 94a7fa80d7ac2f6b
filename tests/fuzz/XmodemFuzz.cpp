// Feeds arbitrary bytes to the XMODEM-1K receiver as a sender that answers each byte we send
// with its next answer (PlayedInput.h); the first answer is the announced length in decimal
// (empty: none). A transfer is kept whole or not at all: on success the file holds what was
// returned, within the announced length; on failure the earlier file is untouched and no
// part file is left beside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "PlayedInput.h"
#include "ScriptedSerialLine.h"
#include "platform/Numbers.h"
#include "platform/XmodemReceiver.h"

namespace fs = std::filesystem;

namespace {

const std::string kEarlier = "the image of an earlier upload";

void Check(bool holds)
{
    if (!holds) std::abort();
}

const fs::path& Folder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "korv-fuzz-xmodem-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        return fs::path(pattern);
    }();
    return folder;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> answers = SplitAnswers(data, size);
    const long long announced = ParseIntLoose(answers.front());
    answers.erase(answers.begin());

    const fs::path path = Folder() / "image.bin";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder())) fs::remove_all(entry.path(), ec);
    std::ofstream(path, std::ios::binary) << kEarlier;

    XmodemOptions options;
    options.expectedBytes = announced > 0 ? static_cast<std::size_t>(announced) : 0;
    options.startTimeoutMs = 5;
    options.startTries = 3;
    options.byteTimeoutMs = 5;
    options.blockTimeoutMs = 5;
    options.purgeQuietMs = 2;
    ScriptedSerialLine line(std::move(answers), false);
    XmodemReceiver receiver(line, options);
    Result<std::size_t> got = receiver.ReceiveFile(path.string());

    Check(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()) == 1);
    if (got.ok()) {
        Check(fs::file_size(path) == *got && *got <= kMaxXmodemBytes);
        Check(options.expectedBytes == 0 || *got <= options.expectedBytes);
    } else {
        Check(ReadAll(path) == kEarlier);
    }
    return 0;
}
