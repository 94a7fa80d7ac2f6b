// The language library as the core sees it: texts by string id.
#pragma once
#include <cstdint>
#include <string>

class IStringSource {
public:
    virtual ~IStringSource() = default;
    // The UTF-8 text of a string id; empty when the library lacks it.
    virtual std::string String(std::uint32_t id) const = 0;
    // The same id's English text, whatever language is in use: stored where the language's
    // own text cannot be. A source of one language has only its own.
    virtual std::string EnglishString(std::uint32_t id) const { return String(id); }
};
