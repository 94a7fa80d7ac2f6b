/*
 * Picks the column-name text to store under a code page: the translation when the page can hold
 * it, otherwise the English name, and the user is told once per name. The first English fallback
 * also reports every other listed column name that needs one, so a single message covers them all
 * and m_told keeps later calls quiet.
 */
#include "tester/StoredColumnNames.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "database/ProgramServices.h"
#include "platform/TextFormat.h"
#include "seams/IUserInterface.h"

namespace {

// Every column name the test writer gives a results row.
constexpr StringId kColumnNames[] = {
    ids::kColPair,       ids::kColValue,       ids::kColLimit,          ids::kColFrequency,    ids::kColEnd,
    ids::kColLowLimit,   ids::kColHighLimit,   ids::kColPairCombination, ids::kColFiberResult, ids::kColFiberMargin,
    ids::kColFiberType,  ids::kColFiberName,   ids::kColFiberLoss,      ids::kColFiberLimit,   ids::kColCopperType};

// Storable when UnstorableCharacters finds nothing the code page cannot encode.
bool Storable(const std::string& text, CodePage codePage) { return UnstorableCharacters(text, codePage).empty(); }

// One stand-in: two names may share a text in a language ("Pair" and "Pairs" in Japanese).
std::string StandIn(const std::string& english, const std::string& text) { return english + '\n' + text; }

}  // namespace

std::string CStoredColumnNames::Text(StringId id, CodePage codePage)
{
    std::string text = m_program.String(id);
    if (Storable(text, codePage)) return text;
    std::string english = m_program.EnglishString(id);
    // Nothing better to store: the writer refuses the row and says why.
    if (english.empty() || !Storable(english, codePage)) return text;
    // Keyed by the English name and the translation together, as in "Pair\n" plus its translation,
    // so names that share a translation are still told apart.
    if (!m_told.count(StandIn(english, text))) Tell(id, codePage);
    return english;
}

void CStoredColumnNames::Tell(StringId id, CodePage codePage)
{
    std::vector<StringId> names(std::begin(kColumnNames), std::end(kColumnNames));
    // An id outside the row's column names is still reported, appended after them.
    if (std::find(names.begin(), names.end(), id) == names.end()) names.push_back(id);
    const std::string insteadOf = m_program.String(ids::kStoredInPlaceOf);
    std::string lines, detail;
    for (StringId name : names) {
        const std::string text = m_program.String(name);
        const std::string english = m_program.EnglishString(name);
        // insert's second is false for a pair already told, so no name is reported twice across
        // calls.
        if (Storable(text, codePage) || !m_told.insert(StandIn(english, text)).second) continue;
        const std::string line = FormatInserts(insteadOf, {english, text});
        lines += "\n" + line;
        detail += (detail.empty() ? "" : "; ") + line;
    }
    const std::string message = m_program.String(ids::kColumnNamesInEnglish) + lines;
    m_program.Errors().LogFinding(message, ids::kColumnNamesInEnglish, detail);
    ShowMessage(m_program.UserInterface(), message, mb::kOk | mb::kIconInformation);
}
