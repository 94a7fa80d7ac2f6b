/*
 * Reads a stored Result into a Verdict and back to its one-letter form, so that an old full word
 * and a live letter give the same verdict.
 */
#include "database/Verdict.h"

#include <algorithm>
#include <cctype>

namespace {

// Compares without regard to case, but `upper` must already be upper case, since only `text` is
// folded.
bool SameWord(std::string_view text, std::string_view upper)
{
    return text.size() == upper.size() && std::equal(text.begin(), text.end(), upper.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

Verdict ReadVerdict(std::string_view stored)
{
    // The letters are case-sensitive: the small ones mark a result within the tester's margin.
    if (stored == "P") return Verdict::Pass;
    if (stored == "p") return Verdict::MarginalPass;
    if (stored == "F") return Verdict::Fail;
    if (stored == "f") return Verdict::MarginalFail;
    // A full word never reads as marginal: "pass", "Pass" and "PASS" all give Pass.
    if (SameWord(stored, "PASS")) return Verdict::Pass;
    if (SameWord(stored, "FAIL")) return Verdict::Fail;
    return Verdict::None;
}

std::string_view VerdictLetter(Verdict v)
{
    switch (v) {
    case Verdict::Pass: return "P";
    case Verdict::MarginalPass: return "p";
    case Verdict::Fail: return "F";
    case Verdict::MarginalFail: return "f";
    case Verdict::None: break;
    }
    // None, and any value outside the enum, gives an empty view.
    return {};
}

// For example, "fail" becomes "F", while "X" or "" comes back unchanged because it reads as None.
std::string VerdictLetterOf(std::string_view stored)
{
    const Verdict v = ReadVerdict(stored);
    return std::string(v == Verdict::None ? stored : VerdictLetter(v));
}
