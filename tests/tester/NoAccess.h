// Devices this thread may not open, for the scope, as for a user outside their group: each
// device is made usable by its group alone (mode 0060), and, when the test runs as root (as in
// CI), this thread's file-system identity becomes that of nobody, which drops root's right to
// open anything. The kernel then refuses the open with EACCES through the real permission
// check; the identity and the modes are put back at the end.
#pragma once
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

class ScopedNoAccess {
public:
    explicit ScopedNoAccess(std::string device) : ScopedNoAccess(std::vector<std::string>{std::move(device)}) {}
    explicit ScopedNoAccess(const std::vector<std::string>& devices)
    {
        for (const std::string& device : devices) {
            struct stat st = {};
            const bool taken = ::stat(device.c_str(), &st) == 0 && ::chmod(device.c_str(), 0060) == 0;
            EXPECT_TRUE(taken) << "could not take the rights on " << device;
            if (taken) m_modes.emplace_back(device, st.st_mode & 07777);
        }
        // setfsuid and setfsgid change the calling thread alone; the opens run on it.
        if (!m_modes.empty() && ::geteuid() == 0) {
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
            m_dropped = true;
        }
    }
    ~ScopedNoAccess()
    {
        if (m_dropped) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
        for (const auto& [device, mode] : m_modes) ::chmod(device.c_str(), mode);
    }
    ScopedNoAccess(const ScopedNoAccess&) = delete;
    ScopedNoAccess& operator=(const ScopedNoAccess&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    std::vector<std::pair<std::string, mode_t>> m_modes;
    bool m_dropped = false;
};
