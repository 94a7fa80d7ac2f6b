// A pseudo-terminal pair for the tester simulator: the simulator works the master side, the
// program under test opens the slave by its path like any serial device.
#pragma once
#include <string>

struct SimLineFormat {
    long baud = 0;
    int handshake = 0;  // 0 none, 1 hardware (RTS/CTS)
    int dataBits = 8;
    char parity = 'N';
    int stopBits = 1;
};

class PtyPair {
public:
    PtyPair();  // Ok() is false when no pty can be made
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return m_master >= 0; }
    int Master() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }
    // The slave's line settings as the master sees them (what the program last set).
    SimLineFormat SlaveFormat() const;
    // Closes the master: the program's end of the line sees the tester hang up.
    void HangUp();

private:
    int m_master = -1;
    int m_slaveHold = -1;  // keeps the slave open so the master never sees a hang-up
    std::string m_slavePath;
};
