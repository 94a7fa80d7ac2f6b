// A device this thread may not open, for the scope, as for a user outside its group: the
// device is made usable by its group alone (mode 0060), and, when the test runs as root (as in
// CI), this thread's file-system identity becomes that of nobody, which drops root's right to
// open anything. The kernel then refuses the open with EACCES through the real permission
// check; the identity and the mode are put back at the end.
#pragma once
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

class ScopedNoAccess {
public:
    explicit ScopedNoAccess(std::string device) : m_device(std::move(device))
    {
        struct stat st = {};
        m_ok = ::stat(m_device.c_str(), &st) == 0 && ::chmod(m_device.c_str(), 0060) == 0;
        m_mode = st.st_mode & 07777;
        // setfsuid and setfsgid change the calling thread alone; the opens run on it.
        if (m_ok && ::geteuid() == 0) {
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
            m_dropped = true;
        }
        EXPECT_TRUE(m_ok) << "could not take the rights on " << m_device;
    }
    ~ScopedNoAccess()
    {
        if (m_dropped) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
        if (m_ok) ::chmod(m_device.c_str(), m_mode);
    }
    ScopedNoAccess(const ScopedNoAccess&) = delete;
    ScopedNoAccess& operator=(const ScopedNoAccess&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    std::string m_device;
    mode_t m_mode = 0;
    bool m_ok = false;
    bool m_dropped = false;
};
