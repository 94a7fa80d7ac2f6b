/*
 * Self-pipe: OnSignal writes each caught signal's number as one byte into a non-blocking pipe, and
 * the UI loop watches the read end and calls Drain; g_pipe is all they share, so Install must run
 * first.
 */
#include "platform/SignalPipe.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};

void OnSignal(int sig)
{
    int saved = errno;
    unsigned char byte = static_cast<unsigned char>(sig);
    // Only async-signal-safe calls here; a full pipe just drops the byte (one is enough).
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}
}  // namespace

int signal_pipe::Install()
{
    if (g_pipe[0] >= 0) return g_pipe[0];
    if (::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &sa, nullptr) != 0 || ::sigaction(SIGHUP, &sa, nullptr) != 0) return -1;
    return g_pipe[0];
}

int signal_pipe::Drain()
{
    int last = 0;
    unsigned char buf[32];
    ssize_t n;
    while ((n = ::read(g_pipe[0], buf, sizeof buf)) > 0) last = buf[n - 1];
    return last;
}
