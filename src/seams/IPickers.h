// Pickers the core asks the user through: a job, a folder.
#pragma once
#include <optional>
#include <string>

struct JobChoice {
    std::string key;   // the job's KeyNo: callers act on it, never on the name
    std::string name;  // for messages
};

class IPickers {
public:
    virtual ~IPickers() = default;
    // The job picker, with `preselectKey` chosen at start; nullopt when cancelled.
    virtual std::optional<JobChoice> PickJob(const std::string& title, const std::string& preselectKey) = 0;
    // A file-system folder; nullopt when cancelled.
    virtual std::optional<std::string> PickFolder(const std::string& title, const std::string& start) = 0;
};
