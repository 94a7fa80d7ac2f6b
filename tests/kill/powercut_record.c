/* An LD_PRELOAD recorder for the power-cut harness: logs, in the order the process makes them,
 * the calls that change what a power cut can leave of a file or a folder, so that
 * powercut_harness.py can build the states a cut at any moment may leave on the disk.
 *
 *   KORV_POWERCUT_LOG=PATH        the log (appended to; one process at a time)
 *   KORV_POWERCUT_REPORT_FD=N     writes to this descriptor (the driver's report pipe) are
 *                                 logged as the reports they are, in the same order
 *
 * Each entry is a line of fields separated by tabs; a write's bytes follow its line:
 *   W ino offset length\n<bytes>   data written to a regular file
 *   T ino length                    a truncation
 *   S ino                           fsync or fdatasync of a regular file (one whose writes did
 *                                   not pass here is logged whole first, as writes)
 *   D path                          fsync of a folder
 *   C ino path                      an open that created the file or emptied it (O_TRUNC)
 *   R ino from to                   a rename (ino: the file renamed)
 *   L ino from to                   a hard link
 *   U path                          an unlink
 *   M path                          a folder made (mkdir)
 *   P length\n<bytes>               a report line
 * Paths are absolute. Calls that fail are not logged. sync_file_range is not logged: it starts
 * the writeback of a file and promises nothing, so what was written stays unsynced. */
#define _GNU_SOURCE
/* Paths longer than PATH_MAX would be cut; the harness's are short. */
#pragma GCC diagnostic ignored "-Wformat-truncation"
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static int g_log = -1;
static int g_reportFd = -1;

__attribute__((constructor)) static void Start(void)
{
    const char* path = getenv("KORV_POWERCUT_LOG");
    if (path && *path) g_log = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const char* fd = getenv("KORV_POWERCUT_REPORT_FD");
    if (fd && *fd) g_reportFd = atoi(fd);
}

static void Put(const void* data, size_t n)
{
    const char* p = data;
    while (n > 0) {
        long w = syscall(SYS_write, g_log, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= (size_t)w;
    }
}

static void Line(const char* format, ...)
{
    char text[3 * PATH_MAX + 64];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n > 0) Put(text, (size_t)n < sizeof text ? (size_t)n : sizeof text - 1);
}

/* The inode of a regular file's descriptor, 0 for anything else. */
static unsigned long RegularIno(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? (unsigned long)st.st_ino : 0;
}

static unsigned long PathIno(int dir, const char* path)
{
    struct stat st;
    return fstatat(dir, path, &st, AT_SYMLINK_NOFOLLOW) == 0 ? (unsigned long)st.st_ino : 0;
}

/* `path` (relative to `dir`) made absolute, its folder resolved; the last part kept as given. */
static void Absolute(int dir, const char* path, char* out)
{
    char folder[PATH_MAX], joined[2 * PATH_MAX + 2];
    if (path[0] == '/') {
        snprintf(joined, sizeof joined, "%s", path);
    } else {
        char base[PATH_MAX];
        if (dir == AT_FDCWD) {
            if (!getcwd(base, sizeof base)) base[0] = 0;
        } else {
            char link[64];
            snprintf(link, sizeof link, "/proc/self/fd/%d", dir);
            ssize_t n = readlink(link, base, sizeof base - 1);
            base[n > 0 ? n : 0] = 0;
        }
        snprintf(joined, sizeof joined, "%s/%s", base, path);
    }
    char* slash = strrchr(joined, '/');
    *slash = 0;
    if (!realpath(joined[0] ? joined : "/", folder)) snprintf(folder, sizeof folder, "%s", joined);
    snprintf(out, PATH_MAX, "%s/%s", strcmp(folder, "/") == 0 ? "" : folder, slash + 1);
}

/* The files whose writes this process has logged. A file synced without any (written through
 * a library's own buffered calls, which reach the system without passing here: libzip's archive)
 * is logged whole at its sync. A name removed or renamed over forgets its file, whose inode the
 * system may give to the next one. */
#define MAX_WRITTEN 8192
static unsigned long g_written[MAX_WRITTEN];
static int g_writtenCount;

static int Written(unsigned long ino)
{
    for (int i = 0; i < g_writtenCount; ++i)
        if (g_written[i] == ino) return 1;
    return 0;
}

static void NoteWritten(unsigned long ino)
{
    if (!Written(ino) && g_writtenCount < MAX_WRITTEN) g_written[g_writtenCount++] = ino;
}

static void Forget(unsigned long ino)
{
    for (int i = 0; i < g_writtenCount; ++i)
        if (g_written[i] == ino) g_written[i] = g_written[--g_writtenCount];
}

static void LogWrite(int fd, unsigned long ino, long long offset, const void* data, size_t n)
{
    if (fd == g_reportFd) {
        Line("P\t%zu\n", n);
        Put(data, n);
        return;
    }
    if (!ino) return;
    NoteWritten(ino);
    Line("W\t%lu\t%lld\t%zu\n", ino, offset, n);
    Put(data, n);
}

#define REAL(name) \
    static __typeof__(name)* real; \
    if (!real) real = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

/* The offset a write() at the file position lands at. */
static long long WriteOffset(int fd)
{
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_APPEND)) {
        struct stat st;
        return fstat(fd, &st) == 0 ? (long long)st.st_size : 0;
    }
    return (long long)lseek(fd, 0, SEEK_CUR);
}

ssize_t write(int fd, const void* buf, size_t n)
{
    REAL(write);
    if (g_log < 0) return real(fd, buf, n);
    unsigned long ino = RegularIno(fd);
    long long at = ino ? WriteOffset(fd) : 0;
    ssize_t done = real(fd, buf, n);
    if (done > 0) LogWrite(fd, ino, at, buf, (size_t)done);
    return done;
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset)
{
    REAL(pwrite);
    ssize_t done = real(fd, buf, n, offset);
    if (g_log >= 0 && done > 0) LogWrite(fd, RegularIno(fd), offset, buf, (size_t)done);
    return done;
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset)
{
    REAL(pwrite64);
    ssize_t done = real(fd, buf, n, offset);
    if (g_log >= 0 && done > 0) LogWrite(fd, RegularIno(fd), offset, buf, (size_t)done);
    return done;
}

ssize_t writev(int fd, const struct iovec* iov, int count)
{
    REAL(writev);
    if (g_log < 0) return real(fd, iov, count);
    unsigned long ino = RegularIno(fd);
    long long at = ino ? WriteOffset(fd) : 0;
    ssize_t done = real(fd, iov, count);
    size_t left = done > 0 ? (size_t)done : 0;
    for (int i = 0; left > 0 && i < count; ++i) {
        size_t n = iov[i].iov_len < left ? iov[i].iov_len : left;
        LogWrite(fd, ino, at, iov[i].iov_base, n);
        at += (long long)n;
        left -= n;
    }
    return done;
}

static void LogTruncate(unsigned long ino, long long length)
{
    if (g_log >= 0 && ino) Line("T\t%lu\t%lld\n", ino, length);
}

int ftruncate(int fd, off_t length)
{
    REAL(ftruncate);
    int r = real(fd, length);
    if (r == 0) LogTruncate(RegularIno(fd), length);
    return r;
}

int ftruncate64(int fd, off64_t length)
{
    REAL(ftruncate64);
    int r = real(fd, length);
    if (r == 0) LogTruncate(RegularIno(fd), length);
    return r;
}

int truncate(const char* path, off_t length)
{
    REAL(truncate);
    int r = real(path, length);
    if (r == 0) LogTruncate(PathIno(AT_FDCWD, path), length);
    return r;
}

static void LogSync(int fd)
{
    if (g_log < 0) return;
    struct stat st;
    if (fstat(fd, &st) != 0) return;
    if (S_ISREG(st.st_mode)) {
        const unsigned long ino = (unsigned long)st.st_ino;
        if (!Written(ino) && st.st_size > 0) {
            /* Its bytes as they are now, the ones this sync puts on the disk. */
            char buffer[65536];
            long long at = 0;
            ssize_t n;
            while ((n = pread(fd, buffer, sizeof buffer, at)) > 0) {
                Line("W\t%lu\t%lld\t%zd\n", ino, at, n);
                Put(buffer, (size_t)n);
                at += n;
            }
            NoteWritten(ino);
        }
        Line("S\t%lu\n", ino);
    } else if (S_ISDIR(st.st_mode)) {
        char link[64], path[PATH_MAX];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        ssize_t n = readlink(link, path, sizeof path - 1);
        if (n <= 0) return;
        path[n] = 0;
        Line("D\t%s\n", path);
    }
}

int fsync(int fd)
{
    REAL(fsync);
    int r = real(fd);
    if (r == 0) LogSync(fd);
    return r;
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    int r = real(fd);
    if (r == 0) LogSync(fd);
    return r;
}

static void LogTwoNames(char kind, int fromDir, const char* from, int toDir, const char* to, unsigned long ino)
{
    char a[PATH_MAX], b[PATH_MAX];
    Absolute(fromDir, from, a);
    Absolute(toDir, to, b);
    Line("%c\t%lu\t%s\t%s\n", kind, ino, a, b);
}

int rename(const char* from, const char* to)
{
    REAL(rename);
    unsigned long ino = g_log >= 0 ? PathIno(AT_FDCWD, from) : 0;
    unsigned long over = g_log >= 0 ? PathIno(AT_FDCWD, to) : 0;
    int r = real(from, to);
    if (r == 0 && over) Forget(over);
    if (r == 0 && g_log >= 0) LogTwoNames('R', AT_FDCWD, from, AT_FDCWD, to, ino);
    return r;
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    REAL(renameat);
    unsigned long ino = g_log >= 0 ? PathIno(fromDir, from) : 0;
    unsigned long over = g_log >= 0 ? PathIno(toDir, to) : 0;
    int r = real(fromDir, from, toDir, to);
    if (r == 0 && over) Forget(over);
    if (r == 0 && g_log >= 0) LogTwoNames('R', fromDir, from, toDir, to, ino);
    return r;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    REAL(renameat2);
    unsigned long ino = g_log >= 0 ? PathIno(fromDir, from) : 0;
    unsigned long over = g_log >= 0 ? PathIno(toDir, to) : 0;
    int r = real(fromDir, from, toDir, to, flags);
    if (r == 0 && over) Forget(over);
    if (r == 0 && g_log >= 0) LogTwoNames('R', fromDir, from, toDir, to, ino);
    return r;
}

int link(const char* from, const char* to)
{
    REAL(link);
    int r = real(from, to);
    if (r == 0 && g_log >= 0) LogTwoNames('L', AT_FDCWD, from, AT_FDCWD, to, PathIno(AT_FDCWD, to));
    return r;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    REAL(linkat);
    int r = real(fromDir, from, toDir, to, flags);
    if (r == 0 && g_log >= 0) LogTwoNames('L', fromDir, from, toDir, to, PathIno(toDir, to));
    return r;
}

static void LogUnlink(int dir, const char* path)
{
    char a[PATH_MAX];
    Absolute(dir, path, a);
    Line("U\t%s\n", a);
}

int unlink(const char* path)
{
    REAL(unlink);
    unsigned long ino = g_log >= 0 ? PathIno(AT_FDCWD, path) : 0;
    int r = real(path);
    if (r == 0 && ino) Forget(ino);
    if (r == 0 && g_log >= 0) LogUnlink(AT_FDCWD, path);
    return r;
}

int unlinkat(int dir, const char* path, int flags)
{
    REAL(unlinkat);
    unsigned long ino = g_log >= 0 && !(flags & AT_REMOVEDIR) ? PathIno(dir, path) : 0;
    int r = real(dir, path, flags);
    if (r == 0 && ino) Forget(ino);
    if (r == 0 && g_log >= 0 && !(flags & AT_REMOVEDIR)) LogUnlink(dir, path);
    return r;
}

static void LogMkdir(int dir, const char* path)
{
    char a[PATH_MAX];
    Absolute(dir, path, a);
    size_t n = strlen(a);
    while (n > 1 && a[n - 1] == '/') a[--n] = 0;  /* "x/" names the folder x */
    Line("M\t%s\n", a);
}

int mkdir(const char* path, mode_t mode)
{
    REAL(mkdir);
    int r = real(path, mode);
    if (r == 0 && g_log >= 0) LogMkdir(AT_FDCWD, path);
    return r;
}

int mkdirat(int dir, const char* path, mode_t mode)
{
    REAL(mkdirat);
    int r = real(dir, path, mode);
    if (r == 0 && g_log >= 0) LogMkdir(dir, path);
    return r;
}

int remove(const char* path)
{
    REAL(remove);
    struct stat st;
    int isDir = lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
    int r = real(path);
    if (r == 0 && !isDir) Forget((unsigned long)st.st_ino);
    if (r == 0 && g_log >= 0 && !isDir) LogUnlink(AT_FDCWD, path);
    return r;
}

static void LogOpen(int fd, int dir, const char* path, int flags)
{
    if (fd < 0 || g_log < 0 || !(flags & (O_CREAT | O_TRUNC))) return;
    unsigned long ino = RegularIno(fd);
    if (!ino) return;
    char a[PATH_MAX];
    Absolute(dir, path, a);
    Line("C\t%lu\t%s\n", ino, a);
    if (flags & O_TRUNC) LogTruncate(ino, 0);
}

#define OPEN_SHIM(name, dir, ...) \
    { \
        mode_t mode = 0; \
        if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) { \
            va_list args; \
            va_start(args, flags); \
            mode = va_arg(args, mode_t); \
            va_end(args); \
        } \
        REAL(name); \
        int fd = real(__VA_ARGS__, flags, mode); \
        LogOpen(fd, dir, path, flags); \
        return fd; \
    }

int open(const char* path, int flags, ...) OPEN_SHIM(open, AT_FDCWD, path)
int open64(const char* path, int flags, ...) OPEN_SHIM(open64, AT_FDCWD, path)
int openat(int dir, const char* path, int flags, ...) OPEN_SHIM(openat, dir, dir, path)
int openat64(int dir, const char* path, int flags, ...) OPEN_SHIM(openat64, dir, dir, path)

int creat(const char* path, mode_t mode)
{
    REAL(creat);
    int fd = real(path, mode);
    LogOpen(fd, AT_FDCWD, path, O_CREAT | O_TRUNC);
    return fd;
}
