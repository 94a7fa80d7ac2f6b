/*
 * Reads a text description of a tester memory line by line and hands its records to the image
 * builder. A header line (job, test, cable or custom, with an optional leading "deleted") closes
 * the record before it and opens a new one. The "name = value" lines that follow fill that new
 * record's fields. A record reaches the builder only when the next header or the end of the text
 * closes it. Errors, including the builder's std::invalid_argument, come back as false with the
 * counted line number in the message.
 */
#include "sim/QuorvexImageScript.h"

#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "sim/QuorvexImageBuilder.h"

namespace {

// Strips blanks, tabs and carriage returns at both ends, so indentation and CRLF line endings do
// not matter; a line of only those becomes empty.
std::string TrimLine(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Base 0 lets std::stoll take decimal, 0x hexadecimal and leading-0 octal. A word with trailing
// characters, as in "12a", or one that is out of range or not numeric gives no number rather than
// a partial one.
std::optional<std::int64_t> WordNumber(const std::string& word)
{
    try {
        std::size_t used = 0;
        const std::int64_t n = std::stoll(word, &used, 0);
        if (used != word.size()) return std::nullopt;
        return n;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The record being described: where its fields go, and how it is handed to the builder.
struct Open {
    // Holds the fields for every kind of record; cable and custom records use only its fields.
    SimImageTest test;
    // Chosen when the header is read; it passes the collected record to the matching builder
    // method.
    std::function<void(CQuorvexImageBuilder&, const SimImageTest&)> finish;
};

}  // namespace

bool BuildQuorvexImages(const std::string& text, CQuorvexImageBuilder& builder, std::string& error)
{
    std::optional<Open> open;
    // Hands the open record to the builder and forgets it; with nothing open it does nothing, so
    // it can run before the first record and again at the end.
    auto close = [&] {
        if (open) open->finish(builder, open->test);
        open.reset();
    };
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    try {
        // Counts every line, including blank and comment lines, so messages name the line as it
        // stands in the text.
        while (std::getline(lines, raw)) {
            ++number;
            const std::string line = TrimLine(raw);
            if (line.empty() || line[0] == '#') continue;
            auto fail = [&](const std::string& why) {
                error = "line " + std::to_string(number) + ": " + why;
                return false;
            };

            // Any line containing '=' is taken as a field, so a header line cannot contain one.
            if (const std::size_t eq = line.find('='); eq != std::string::npos) {
                if (!open) return fail("a field outside a record");
                const std::string name = TrimLine(line.substr(0, eq));
                const std::string value = TrimLine(line.substr(eq + 1));
                if (name == "sets") {
                    // "sets" goes onto the record rather than into its fields; a value that is not
                    // a number becomes 0.
                    open->test.sets = static_cast<int>(WordNumber(value).value_or(0));
                } else if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                    open->test.fields.SetText(name, value.substr(1, value.size() - 2));
                } else {
                    // An empty value gives an empty list, which replaces any earlier value for
                    // that name.
                    std::vector<std::int64_t> numbers;
                    for (const std::string& w : Words(value)) {
                        const std::optional<std::int64_t> n = WordNumber(w);
                        if (!n) return fail("not a number: " + w);
                        numbers.push_back(*n);
                    }
                    open->test.fields.Set(name, numbers);
                }
                continue;
            }

            close();
            std::vector<std::string> words = Words(line);
            bool active = true;
            if (words.front() == "deleted") {
                active = false;
                words.erase(words.begin());
            }
            if (words.empty()) return fail("no record after \"deleted\"");
            const std::string& kind = words.front();
            // A job goes straight to the builder and opens no record, so a field line directly
            // after it fails as being outside a record.
            if (kind == "job" && words.size() >= 2) {
                const std::optional<std::int64_t> n = WordNumber(words[1]);
                if (!n) return fail("no job number");
                // The name is the rest of the original line after the number, so its inner spacing
                // is kept: "job 12 MAIN" finds "12" at 4 and takes " MAIN", trimmed to "MAIN".
                const std::size_t nameAt = line.find(words[1], line.find("job") + 3) + words[1].size();
                builder.Job(static_cast<int>(*n), TrimLine(line.substr(nameAt)), active);
            } else if (kind == "test") {
                open = Open{};
                open->test.active = active;
                open->finish = [](CQuorvexImageBuilder& b, const SimImageTest& t) { b.Test(t); };
            } else if (kind == "cable") {
                open = Open{};
                open->finish = [](CQuorvexImageBuilder& b, const SimImageTest& t) { b.Cable(t.fields); };
            } else if (kind == "custom" && words.size() == 2 && WordNumber(words[1])) {
                const int index = static_cast<int>(*WordNumber(words[1]));
                open = Open{};
                open->finish = [index](CQuorvexImageBuilder& b, const SimImageTest& t) { b.Custom(index, t.fields); };
            } else {
                return fail("unknown record: " + line);
            }
        }
        // The last record is handed over only here, at the end of the text.
        close();
    } catch (const std::invalid_argument& e) {
        error = "line " + std::to_string(number) + ": " + e.what();
        return false;
    }
    return true;
}
