// Runs an outside program (lrzsz's sx, for one) as the far end of a pseudo-terminal. Its
// standard input and output are a socket relayed to the pty master, so the terminal settings
// the program makes on its own side never reach the line under test.
#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <vector>

class CExternalPeer {
public:
    CExternalPeer(int ptyMaster, const std::vector<std::string>& argv, const std::string& stderrPath);
    ~CExternalPeer();
    CExternalPeer(const CExternalPeer&) = delete;
    CExternalPeer& operator=(const CExternalPeer&) = delete;

    bool Started() const { return m_pid > 0; }
    // The program's exit status; -1 when it had to be killed after `timeoutMs`.
    int Wait(int timeoutMs);

private:
    void Relay();

    int m_master;
    int m_socket = -1;
    int m_pid = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_relay;
};

// The first of the names found on PATH, empty when none is.
std::string FindProgram(const std::vector<std::string>& names);
