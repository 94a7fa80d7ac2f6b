// How one fuzz input carries a tester's side of an exchange: its answers in the order the
// tester sends them, separated by the byte kAnswerMark (ASCII RS, which no tester reply
// holds). Shared by the targets that play a tester and the program that writes their seeds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kAnswerMark = '\x1e';

inline std::vector<std::string> SplitAnswers(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> answers(1);
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == kAnswerMark)
            answers.emplace_back();
        else
            answers.back() += c;
    }
    return answers;
}

inline std::string JoinAnswers(const std::vector<std::string>& answers)
{
    std::string out;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        if (i > 0) out += kAnswerMark;
        out += answers[i];
    }
    return out;
}
