#include "platform/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Result<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes)
{
    // O_NONBLOCK so that a FIFO in the file's place cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return Status::NotFound(path);
        return IoError("open " + path, err);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::BadFormat(path + " is not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(fd, "rb"), &std::fclose);
    if (!file) {
        const int err = errno;
        ::close(fd);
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
