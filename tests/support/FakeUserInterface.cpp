/*
 * Records every message box and list as the user would see them, and answers message boxes from a
 * queue or by their buttons.
 */
#include "support/FakeUserInterface.h"

int FakeUserInterface::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    messages.push_back({text, caption, flags});
    told.push_back(text);
    if (!answers.empty()) {
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    // With the queue empty: Yes for yes/no and yes/no/cancel boxes, Retry for retry/cancel, OK
    // otherwise.
    switch (flags & mb::kButtonMask) {
    case mb::kYesNo:
    case mb::kYesNoCancel: return mb::kIdYes;
    case mb::kRetryCancel: return mb::kIdRetry;
    default: return mb::kIdOk;
    }
}

void FakeUserInterface::ShowList(const std::string& caption, const std::vector<std::string>& lines)
{
    lists.emplace_back(caption, lines);
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
    told.push_back(joined);
}

std::string FakeStringSource::String(std::uint32_t id) const
{
    auto it = texts.find(id);
    if (it != texts.end()) return it->second;
    // An id without a text gives "<7>" for id 7, or an empty string with echoIds off.
    return echoIds ? "<" + std::to_string(id) + ">" : std::string();
}

std::string FakeStringSource::EnglishString(std::uint32_t id) const
{
    auto it = english.find(id);
    return it != english.end() ? it->second : String(id);
}
