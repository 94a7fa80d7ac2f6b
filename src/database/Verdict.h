// A stored result read as a verdict. The live uploads store "P", "p", "F" or "f"; record files
// of the older program stored the tester's own word, "PASS" or "FAIL", in any case. Every
// reader of a Tests, SubTests, Wiremap or Results row's Result asks here, so that one test
// never shows two verdicts.
#pragma once
#include <string>
#include <string_view>

enum class Verdict { None, Pass, MarginalPass, Fail, MarginalFail };

// "P", "p", "F", "f" exactly; "PASS" and "FAIL" in any case; anything else is no verdict.
Verdict ReadVerdict(std::string_view stored);

inline bool IsPass(Verdict v) { return v == Verdict::Pass || v == Verdict::MarginalPass; }
inline bool IsFail(Verdict v) { return v == Verdict::Fail || v == Verdict::MarginalFail; }

// The letter a verdict is stored as: "P", "p", "F", "f"; empty for none.
std::string_view VerdictLetter(Verdict v);

// The stored result as its letter; a text that is no verdict stays as stored.
std::string VerdictLetterOf(std::string_view stored);
