/*
 * Runs poppler's pdftotext with -bbox to standard output and reads its page and word elements,
 * with one regular expression, into per-page word boxes.
 */
#include "support/PdfWords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <utility>

#include "support/TestSupport.h"

namespace {

std::string Unescape(std::string text)
{
    // &amp; is replaced last and the search resumes after each replacement, so "&amp;lt;" becomes
    // "&lt;", not "<".
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities)
        for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += std::strlen(plain))
            text.replace(at, std::strlen(entity), plain);
    return text;
}

PdfPages Read(const std::string& pdf, const std::string& range)
{
    std::string html;
    // A nonzero exit only records a failure; whatever output came is still parsed.
    EXPECT_EQ(RunCommand("pdftotext -bbox " + range + pdf + " -", &html), 0) << "pdftotext is needed (scripts/setup)";
    const std::regex item(
        R"re(<page width="([\d.]+)"|<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" yMax="(-?[\d.]+)">([^<]*)</word>)re");
    PdfPages out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        // A page element starts a new page and its width; words before any page element are
        // dropped.
        if (m[1].matched) {
            out.pages.emplace_back();
            out.widths.push_back(std::stod(m[1]));
        } else if (!out.pages.empty()) {
            out.pages.back().push_back(
                {std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), Unescape(m[6])});
        }
    }
    return out;
}

}  // namespace

PdfPages ReadPdfPages(const std::string& pdf)
{
    return Read(pdf, "");
}

std::vector<WordBox> ReadPdfPageWords(const std::string& pdf, int page)
{
    if (page < 1) return {};
    const std::string n = std::to_string(page);
    // The -f and -l options limit pdftotext to that one page; with no page element the result is
    // empty.
    PdfPages one = Read(pdf, "-f " + n + " -l " + n + " ");
    return one.pages.empty() ? std::vector<WordBox>{} : std::move(one.pages.front());
}
