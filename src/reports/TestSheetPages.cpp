/*
 * Describes the test sheet's pages and picks the ones a stored test gets. kPages ties each page to
 * its measurement codes, template id and section bit, and its order is the sheet's order.
 * ChooseSheetPages walks that table, asking IsMeasurementPassed about each listed code; SpecOf and
 * TestPageSpecs read the same table.
 */
#include "reports/TestSheetPages.h"

#include <algorithm>

#include "core/TestCodeNames.h"
#include "database/StringHelpers.h"
#include "database/Verdict.h"

namespace {

constexpr std::string_view kWiremapCodes[] = {"W"};
constexpr std::string_view kPairDataCodes[] = {"L", "D", "IM", "V", "R", "H", "C"};
constexpr std::string_view kReturnLossCodes[] = {"RL"};
constexpr std::string_view kNextCodes[] = {"N"};
constexpr std::string_view kAttenuationCodes[] = {"T"};
constexpr std::string_view kAcrCodes[] = {"AC"};
constexpr std::string_view kPsAcrCodes[] = {"PA"};
constexpr std::string_view kPsFextCodes[] = {"PF"};
constexpr std::string_view kPsNextCodes[] = {"PN"};
constexpr std::string_view kElfextCodes[] = {"FE"};
constexpr std::string_view kFiberCodes[] = {"B", "G", "FI"};

// The report's section bits, one a page.
constexpr std::uint32_t kWiremapBit = 0x2, kPairDataBit = 0x4, kNextBit = 0x8, kReturnLossBit = 0x10,
                        kFiberBit = 0x20, kAttenuationBit = 0x80, kAcrBit = 0x100, kPsNextBit = 0x200,
                        kPsAcrBit = 0x400, kElfextBit = 0x800, kPsFextBit = 0x1000;

constexpr std::uint32_t kDefaultTemplate = 500;

// Each TestPage enumerator has exactly one row, which SpecOf relies on to find one. Default must
// stay last, since ChooseSheetPages stops there.
const TestPageSpec kPages[] = {
    {TestPage::Wiremap, 470, kWiremapBit, kWiremapCodes},
    {TestPage::PairData, 476, kPairDataBit, kPairDataCodes},
    {TestPage::ReturnLoss, 478, kReturnLossBit, kReturnLossCodes},
    {TestPage::Next, 477, kNextBit, kNextCodes},
    {TestPage::Attenuation, 23705, kAttenuationBit, kAttenuationCodes},
    {TestPage::Acr, 1563, kAcrBit, kAcrCodes},
    {TestPage::PowerSumAcr, 23706, kPsAcrBit, kPsAcrCodes},
    {TestPage::PowerSumFext, 23710, kPsFextBit, kPsFextCodes},
    {TestPage::PowerSumNext, 23709, kPsNextBit, kPsNextCodes},
    {TestPage::Elfext, 1564, kElfextBit, kElfextCodes},
    {TestPage::Fiber, 23704, kFiberBit, kFiberCodes},
    {TestPage::Default, kDefaultTemplate, 0, {}},
};

constexpr std::uint32_t kHelpContextBase = 0x20000;

// The result text of a SubTests or Wiremap row.
bool Passes(std::string_view result)
{
    return IsPass(ReadVerdict(result));
}

}  // namespace

std::uint32_t TestPageSpec::HelpContext() const
{
    // Wiremap's template 470 gives 0x20000 + 470 = 131542; the default page gets 0, meaning no
    // help.
    return page == TestPage::Default ? 0 : kHelpContextBase + templateId;
}

std::span<const TestPageSpec> TestPageSpecs() { return kPages; }

const TestPageSpec& SpecOf(TestPage page)
{
    return *std::find_if(std::begin(kPages), std::end(kPages), [page](const TestPageSpec& s) { return s.page == page; });
}

bool IsMeasurementPassed(const WholeTest& test, std::string_view code)
{
    // A test that was not found has an empty KeyNo, so it fails here before any row is read.
    if (test.m_Test[rec::TestKeyNo].empty() || !ContainsText(test.m_Test[rec::TestTests], code)) return false;

    const std::string name = SubTestName(std::string(code), test);
    std::string result;
    // The wiremap's result comes first, and any SubTests row of the measurement's name then
    // overrides it, the last match winning. With neither, the empty result goes to the verdict.
    if (code == "W" && test.HasWiremap()) result = test.m_Wiremap[rec::WireResult];
    for (const WholeSubTest& sub : test.m_SubTests)
        if (sub.m_SubTest[rec::SubName] == name) result = sub.m_SubTest[rec::SubResult];
    return Passes(result);
}

std::vector<SheetPage> ChooseSheetPages(const WholeTest& test)
{
    const std::string& codes = test.m_Test[rec::TestTests];
    std::vector<SheetPage> pages;
    for (const TestPageSpec& spec : kPages) {
        // The default page has no codes and is added only below, when no other page was.
        if (spec.page == TestPage::Default) break;
        bool present = false, passed = true;
        for (std::string_view code : spec.codes) {
            if (!HasCodeToken(code, codes)) continue;
            present = true;
            // One failed code fails the page, and the && then skips asking about the rest.
            passed = passed && IsMeasurementPassed(test, code);
        }
        if (present) pages.push_back({spec.page, passed});
    }
    // The default page is always marked failed.
    if (pages.empty()) pages.push_back({TestPage::Default, false});
    return pages;
}
