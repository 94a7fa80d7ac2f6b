#include "platform/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>

Result<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        const int err = errno;
        if (err == ENOENT) return Status::NotFound(path);
        return IoError("open " + path, err);
    }
    // Read one byte past the cap rather than trust a size: a pipe or device has none.
    std::string text;
    char buffer[16384];
    while (text.size() <= maxBytes) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        if (n == 0) break;
        text.append(buffer, n);
    }
    if (std::ferror(file.get())) return IoError("read " + path, errno ? errno : EIO);
    if (text.size() > maxBytes)
        return Status::Range(path + " holds more than " + std::to_string(maxBytes) + " bytes");
    return text;
}
