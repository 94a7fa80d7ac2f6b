// Scripted doubles of the user-facing seams: they record what the user would have seen and
// answer as told.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "seams/IStringSource.h"
#include "seams/IUserInterface.h"

class FakeUserInterface : public IUserInterface {
public:
    struct Shown {
        std::string text;
        std::string caption;
        unsigned flags = 0;
    };
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    void ShowList(const std::string& caption, const std::vector<std::string>& lines) override;
    void Beep(unsigned sound) override { beeps.push_back(sound); }

    // Answers given to message boxes in turn; when they run out, the first button's answer.
    std::deque<int> answers;
    std::vector<Shown> messages;
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    // What the user read, message boxes and lists alike, in order (a list's lines joined by
    // line feeds).
    std::vector<std::string> told;
    std::vector<unsigned> beeps;
};

// A string table in memory: every id answers "<id>" unless given a text.
class FakeStringSource : public IStringSource {
public:
    std::string String(std::uint32_t id) const override;
    std::string EnglishString(std::uint32_t id) const override;
    std::map<std::uint32_t, std::string> texts;
    std::map<std::uint32_t, std::string> english;  // where English differs from `texts`
    bool echoIds = true;  // false: unknown ids give an empty text, as a library lacking them
};
