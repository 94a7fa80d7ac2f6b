/*
 * Proposes a print file name that does not exist yet by counting on from a "-N" suffix. The
 * `exists` callback decides what counts as taken.
 */
#include "reports/PrintFileName.h"

#include <cctype>
#include <filesystem>

std::string NextPrintFileName(const std::string& last, const std::function<bool(const std::string&)>& exists)
{
    // An empty name, or one that no file has, is returned unchanged.
    if (last.empty() || !exists(last)) return last;
    const std::filesystem::path path(last);
    const std::string extension = path.extension().string();
    std::string stem = path.stem().string();
    long long n = 1;
    const std::size_t dash = stem.rfind('-');
    // Only a suffix of 1 to 18 digits after the last dash counts, which keeps std::stoll in range.
    // Example: "report-7.pdf" counts from 7; "report.pdf" and "a-x.pdf" count from 1.
    if (dash != std::string::npos && dash + 1 < stem.size() && dash + 19 > stem.size()) {
        const std::string digits = stem.substr(dash + 1);
        bool all = true;
        for (char c : digits) all = all && std::isdigit(static_cast<unsigned char>(c));
        if (all) {
            n = std::stoll(digits);
            stem.resize(dash);
        }
    }
    for (;;) {
        // The counter is raised before each try, so "report.pdf" first tries "report-2.pdf" and
        // "report-7.pdf" tries "report-8.pdf". The loop ends only when `exists` says no.
        const std::string candidate = (path.parent_path() / (stem + "-" + std::to_string(++n) + extension)).string();
        if (!exists(candidate)) return candidate;
    }
}
