/*
 * Starts a program in a child process whose standard input and output are one end of a Unix socket
 * pair, and copies bytes between the other end and the pty master on a background thread. The
 * constructor forks and starts the relay. Wait reaps the child, kills it once the timeout passes,
 * and joins the relay after a normal exit. The destructor calls Wait(0), so a program still
 * running is killed; it then stops and joins the relay and closes the socket. FindProgram searches
 * PATH for a program to run.
 */
#include "sim/ExternalPeer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

CExternalPeer::CExternalPeer(int ptyMaster, const std::vector<std::string>& argv, const std::string& stderrPath)
    : m_master(ptyMaster)
{
    int fds[2];
    // With no program or no socket pair the constructor returns with m_pid at -1, so Started() is
    // false and no relay thread exists.
    if (argv.empty() || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
    pid_t pid = ::fork();
    // In the child, the socket end becomes standard input and output. The pair was made
    // close-on-exec, but descriptors made by dup2 do not carry that flag, so these survive execvp
    // while the originals close. Exit code 127 reports an execvp failure.
    if (pid == 0) {
        ::dup2(fds[1], 0);
        ::dup2(fds[1], 1);
        // Standard error goes to a file that is emptied on each start; if the file cannot be
        // opened, the child keeps the parent's stderr.
        int err = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) ::dup2(err, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent closes the child's end on both paths, so the child is its only holder and the
    // relay's read returns 0 once the program exits.
    if (pid < 0) {
        ::close(fds[0]);
        return;
    }
    m_pid = pid;
    m_socket = fds[0];
    m_relay = std::thread([this] { Relay(); });
}

CExternalPeer::~CExternalPeer()
{
    // Wait(0) checks once and kills a program that has not yet exited; m_stop then ends a relay
    // that is still running.
    if (m_pid > 0) (void)Wait(0);
    m_stop = true;
    if (m_relay.joinable()) m_relay.join();
    if (m_socket >= 0) ::close(m_socket);
}

void CExternalPeer::Relay()
{
    char buf[4096];
    while (!m_stop) {
        pollfd p[2] = {{m_socket, POLLIN, 0}, {m_master, POLLIN, 0}};
        // The 20 ms timeout lets the loop see m_stop even when neither side has data.
        if (::poll(p, 2, 20) <= 0) continue;
        if (p[0].revents & (POLLIN | POLLHUP)) {
            ssize_t n = ::read(m_socket, buf, sizeof buf);
            if (n <= 0) return;  // the program closed its end
            // The master is non-blocking, so a write can take only part of the chunk or fail with
            // EAGAIN. The loop waits up to 50 ms for room and retries until all n bytes are
            // written, and gives up only on an error other than EINTR.
            for (ssize_t done = 0; done < n;) {
                ssize_t w = ::write(m_master, buf + done, static_cast<std::size_t>(n - done));
                if (w > 0) {
                    done += w;
                } else if (errno == EAGAIN) {
                    pollfd out{m_master, POLLOUT, 0};
                    (void)::poll(&out, 1, 50);
                } else if (errno != EINTR) {
                    return;
                }
            }
        }
        if (p[1].revents & POLLIN) {
            ssize_t n = ::read(m_master, buf, sizeof buf);
            // The program may have ended already: no SIGPIPE for the test.
            if (n > 0) (void)!::send(m_socket, buf, static_cast<std::size_t>(n), MSG_NOSIGNAL);
        }
    }
}

int CExternalPeer::Wait(int timeoutMs)
{
    if (m_pid <= 0) return -1;
    auto start = std::chrono::steady_clock::now();
    int status = 0;
    for (;;) {
        // Checks without blocking every 10 ms so the timeout can be tested. A timeout of 0 gives
        // one check before the kill.
        pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) break;
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (elapsed.count() >= timeoutMs) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
            return -1;
        }
        ::usleep(10000);
    }
    m_pid = -1;
    if (m_relay.joinable()) m_relay.join();  // ends at the program's end of file
    // A program ended by a signal also yields -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FindProgram(const std::vector<std::string>& names)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // Names are tried in order, each through every directory, so an earlier name found anywhere
    // wins over a later name found earlier on the path.
    for (const std::string& name : names) {
        std::size_t start = 0;
        // The <= lets a trailing colon produce a final empty entry, and an empty entry means the
        // current directory. For example, "a::b" searches a, then ., then b.
        while (start <= dirs.size()) {
            std::size_t colon = dirs.find(':', start);
            std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            std::string full = (dir.empty() ? "." : dir) + "/" + name;
            if (::access(full.c_str(), X_OK) == 0) return full;
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    return {};
}
