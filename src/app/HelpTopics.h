// The help pages: the pages the help commands open, and the page of each window by the object
// name of the window or of the part of it that has a page of its own. The pages themselves are
// HTML files shipped with the language files (lang/<language>/help/).
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace help {

inline constexpr const char* kContents = "index.html";
inline constexpr const char* kUsingHelp = "using-help.html";
inline constexpr const char* kMainWindow = "main-window.html";

struct Topic {
    const char* objectName;
    const char* page;
};

// Every window with a page of its own.
std::span<const Topic> Topics();

// The page of the window or part named `objectName`; null when it has none (its enclosing
// window's page is then the one to show).
const char* PageOf(std::string_view objectName);

struct ContextTopic {
    std::uint32_t context;
    const char* page;
};

// Every numbered topic with its page.
std::span<const ContextTopic> ContextTopics();

// The page of a help context number; null for a number no page answers.
const char* PageOfContext(std::uint32_t context);

}  // namespace help
