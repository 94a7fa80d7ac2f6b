// The pages of the test sheet: which measurement codes each page shows, with its language-file
// template, help context and report section, and the pages one stored test gets, in the
// sheet's order, each marked passed or failed from the test's stored results.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/WholeTest.h"


enum class TestPage {
    Wiremap,
    PairData,
    ReturnLoss,
    Next,
    Attenuation,
    Acr,
    PowerSumAcr,
    PowerSumFext,
    PowerSumNext,
    Elfext,
    Fiber,
    Default,  // the test holds no measurement a page above shows
};

struct TestPageSpec {
    TestPage page;
    std::uint32_t templateId;   // the page's texts in the language file; its caption is the tab's title
    std::uint32_t sectionMask;  // the one detailed-report section the page draws; 0 draws nothing
    std::span<const std::string_view> codes;  // any of them present adds the page
    // The help context that F1 asks for on the page: 0x20000 + the template; 0: none.
    std::uint32_t HelpContext() const;
};

// Every page in the order the sheet adds them, the default page last.
std::span<const TestPageSpec> TestPageSpecs();
const TestPageSpec& SpecOf(TestPage page);

// Tab icons of the language file.
inline constexpr std::uint32_t kIconPagePassed = 0x61F;
inline constexpr std::uint32_t kIconPageFailed = 0x620;

struct SheetPage {
    TestPage page;
    bool passed;  // the default page is never passed
    bool operator==(const SheetPage&) const = default;
};

// True when the test's stored result for the measurement is a pass: the last of its SubTests
// rows of that measurement's name decides, and for "W" the wiremap's own Result comes before
// them. Only "P" and "p" pass; a code the test does not list never does.
bool IsMeasurementPassed(const WholeTest& test, std::string_view code);

// The pages of the test with this KeyNo: each page whose codes the Tests field lists as whole
// tokens, passed when every listed code of it passed; the default page alone when none is
// listed or the test is empty (not found).
std::vector<SheetPage> ChooseSheetPages(const WholeTest& test);
