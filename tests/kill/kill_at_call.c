/* An LD_PRELOAD shim for the kill harness: counts the calls of a process that change a file
 * (writes to regular files, truncations, renames, links, unlinks, opens that create or
 * truncate) and, with KORV_KILL_AT=N, kills the process with SIGKILL just before the N-th.
 * With KORV_KILL_COUNT=PATH the number of such calls is written to PATH at exit. Calls on
 * pipes, terminals and other devices are not counted. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

/* Counts each change call made so far, including ones that then fail, since Count runs before the
   real call; Finish reports this number. */
static long g_calls;
/* Stays -1 without KORV_KILL_AT; g_calls only climbs from 1, so -1 never matches and nothing is
   killed. */
static long g_killAt = -1;

__attribute__((constructor)) static void Start(void)
{
    const char* at = getenv("KORV_KILL_AT");
    /* A value strtol cannot read, such as "abc", gives 0, which is never reached either, so the
       process runs to the end. */
    if (at && *at) g_killAt = strtol(at, NULL, 10);
}

static void Count(void)
{
    /* Incremented before the compare, so KORV_KILL_AT=1 kills before the first call runs and none
       of its change reaches the file. */
    if (++g_calls == g_killAt) kill(getpid(), SIGKILL);
}

/* A descriptor fstat cannot read, such as a closed one, is treated as not regular and not counted. */
static int IsRegular(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

/* Looks up the next definition of the call (the C library's) on first use and keeps it in a static
   variable for each wrapper. */
#define REAL(name) \
    static __typeof__(name)* real; \
    if (!real) real = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void* buf, size_t n)
{
    REAL(write);
    if (IsRegular(fd)) Count();
    return real(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset)
{
    REAL(pwrite);
    if (IsRegular(fd)) Count();
    return real(fd, buf, n, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset)
{
    REAL(pwrite64);
    if (IsRegular(fd)) Count();
    return real(fd, buf, n, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int count)
{
    REAL(writev);
    if (IsRegular(fd)) Count();
    return real(fd, iov, count);
}

int ftruncate(int fd, off_t length)
{
    REAL(ftruncate);
    /* Truncations are counted whatever the descriptor refers to, unlike writes. */
    Count();
    return real(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    REAL(ftruncate64);
    Count();
    return real(fd, length);
}

int truncate(const char* path, off_t length)
{
    REAL(truncate);
    Count();
    return real(path, length);
}

int rename(const char* from, const char* to)
{
    REAL(rename);
    Count();
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    REAL(renameat);
    Count();
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    REAL(renameat2);
    Count();
    return real(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
    REAL(link);
    Count();
    return real(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    REAL(linkat);
    Count();
    return real(fromDir, from, toDir, to, flags);
}

int unlink(const char* path)
{
    REAL(unlink);
    Count();
    return real(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    REAL(unlinkat);
    Count();
    return real(dir, path, flags);
}

int remove(const char* path)
{
    REAL(remove);
    Count();
    return real(path);
}

/* The mode is read only when O_CREAT or O_TMPFILE is set, the only cases where a third argument is
   passed. O_TMPFILE is compared as a whole mask because it includes the O_DIRECTORY bit. Only
   O_CREAT or O_TRUNC opens are counted, even when the file already exists. */
#define OPEN_SHIM(name, ...) \
    { \
        mode_t mode = 0; \
        if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) { \
            va_list args; \
            va_start(args, flags); \
            mode = va_arg(args, mode_t); \
            va_end(args); \
        } \
        REAL(name); \
        if (flags & (O_CREAT | O_TRUNC)) Count(); \
        return real(__VA_ARGS__, flags, mode); \
    }

int open(const char* path, int flags, ...) OPEN_SHIM(open, path)
int open64(const char* path, int flags, ...) OPEN_SHIM(open64, path)
int openat(int dir, const char* path, int flags, ...) OPEN_SHIM(openat, dir, path)
int openat64(int dir, const char* path, int flags, ...) OPEN_SHIM(openat64, dir, path)

int creat(const char* path, mode_t mode)
{
    REAL(creat);
    Count();
    return real(path, mode);
}

__attribute__((destructor)) static void Finish(void)
{
    const char* path = getenv("KORV_KILL_COUNT");
    if (!path || !*path) return;
    /* Fetches the real open and write directly so that writing the count adds nothing to g_calls
       and cannot reach the kill number. */
    static __typeof__(open)* realOpen;
    static __typeof__(write)* realWrite;
    realOpen = (__typeof__(open)*)dlsym(RTLD_NEXT, "open");
    realWrite = (__typeof__(write)*)dlsym(RTLD_NEXT, "write");
    int fd = realOpen(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char text[32];
    int n = snprintf(text, sizeof text, "%ld\n", g_calls);
    if (n > 0) (void)!realWrite(fd, text, (size_t)n);
    close(fd);
}
