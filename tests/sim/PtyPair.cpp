/*
 * Creates a pseudo-terminal, holds its slave open in raw 8-bit mode, and reads the slave's line
 * settings back from the master. A failure in any creation step leaves m_master at -1, which Ok()
 * reports. If only the slave open fails, Ok() stays true and the line is left unconfigured.
 */
#include "sim/PtyPair.h"

#include <asm/termbits.h>  // termios2, so that any baud rate reads back exactly
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    // Non-blocking, so that a simulator stopped mid-reply is never stuck in a write.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        std::perror("pty");
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
        return;
    }
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    m_slavePath = name;
    m_slaveHold = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw from the start: the line discipline must not echo the simulator's bytes back.
    termios2 tio{};
    if (m_slaveHold >= 0 && ::ioctl(m_slaveHold, TCGETS2, &tio) == 0) {
        tio.c_iflag = 0;
        tio.c_oflag = 0;
        tio.c_lflag = 0;
        // 8 data bits, no parity, one stop bit and no RTS/CTS; CLOCAL makes the line ignore modem
        // lines. VMIN and VTIME at 0 let a read return at once with whatever is there.
        tio.c_cflag = (tio.c_cflag & ~(CSIZE | PARENB | CSTOPB | CRTSCTS)) | CS8 | CREAD | CLOCAL;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        (void)::ioctl(m_slaveHold, TCSETS2, &tio);
    }
}

PtyPair::~PtyPair()
{
    if (m_slaveHold >= 0) ::close(m_slaveHold);
    if (m_master >= 0) ::close(m_master);
}

void PtyPair::HangUp()
{
    // Setting -1 keeps the destructor from closing the master again; Master() then returns -1.
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
}

SimLineFormat PtyPair::SlaveFormat() const
{
    SimLineFormat f;
    termios2 tio{};
    // On failure the defaults come back: baud 0, 8 data bits, no parity, one stop bit.
    if (::ioctl(m_master, TCGETS2, &tio) != 0) return f;
    f.baud = static_cast<long>(tio.c_ospeed);
    f.handshake = (tio.c_cflag & CRTSCTS) ? 1 : 0;
    switch (tio.c_cflag & CSIZE) {
    case CS5: f.dataBits = 5; break;
    case CS6: f.dataBits = 6; break;
    case CS7: f.dataBits = 7; break;
    default: f.dataBits = 8; break;
    }
    // Example: PARENB and PARODD both set give 'O'; PARENB alone gives 'E'.
    f.parity = !(tio.c_cflag & PARENB) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
    f.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return f;
}
