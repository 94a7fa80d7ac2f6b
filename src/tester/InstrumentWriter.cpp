// The working test of CInstrument and its writer: clearing, the results-row layouts, the
// pair texts and storing a parsed test through the document's row writers.
#include "tester/Instrument.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/StatusBarText.h"
#include "database/Cable.h"
#include "database/CablePairs.h"
#include "database/FromToKey.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "database/WholeTest.h"
#include "platform/Numbers.h"
#include "tester/IUploadDocument.h"
#include "tester/StoredColumnNames.h"

namespace {

// The labels every driver loads: the measurements and the placeholder text.
constexpr std::array<StringId, 19> kLabelIds = {12, 1, 16, 5, 4, 7, 15, 9, 11, 2, 18, 17, 13, 14, 22, 19, 21, 20, 528};

// Cable elements ClearRecord empties; SubType and the other limit, model and text elements
// keep their values until the parsers set them.
constexpr std::size_t kClearedCableElements[] = {
    0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
    18, 19, 20, 21, 22, 23, 25, 27, 29, 30, 31, 32, 33, 40, 43};


std::vector<std::string> Pieces(const std::string& value, char separator)
{
    std::vector<std::string> pieces;
    SplitString(pieces, value, separator);
    return pieces;
}

constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

// How a swept row names its pair, and after which row it is the far end's.
enum class PairName { Pair, Combination, Ordered };
enum class EndName { None, PastThePairs, PastTheCombinations, PastTwelve };

struct ResultRule;

// What a layout fills a results row from: the item's value text (its result cut off), its
// row number within its measurement, and the working test's cable and pair texts.
struct RowItem {
    CResultRecord& row;
    const std::string& value;
    int n;
    const CInstrument& instrument;
    const ResultRule& rule;
};
using RowLayout = void (*)(const RowItem& item);

void SetColumn(const RowItem& i, std::size_t c, StringId nameId, const std::string& data)
{
    i.row[result_el::ColName(c)] = i.instrument.ColumnName(nameId);
    i.row[result_el::ColData(c)] = data;
}

struct ResultRule {
    StringId label;
    int driverKind = 0;  // 0: either driver
    RowLayout layout;
    std::size_t limit = kNoLimit;         // PairValueLimitRow: the cable element of the limit
    StringId pairColumn = ids::kColPair;  // SweptRow
    PairName pair = PairName::Pair;
    EndName end = EndName::None;
    bool needsPair = false;          // SweptRow: no row for an item without a pair name
    bool lastModeUnlimited = false;  // FibreModeRow: the last of the four modes has no loss limit
};

std::string SweptPair(const CInstrument& instrument, const ResultRule& rule, int n, const std::string& value)
{
    switch (rule.pair) {
    case PairName::Pair: return instrument.PairLabel(n);
    case PairName::Combination: return instrument.PairCombinationLabel(n, value);
    case PairName::Ordered: return instrument.OrderedPairLabel(n >= 12 ? n - 12 : n);
    }
    return {};
}

std::string SweptEnd(const CInstrument& instrument, EndName end, int n)
{
    int nearRows = 0;  // the rows of the near end; the rest are the far end's
    switch (end) {
    case EndName::None: return {};
    case EndName::PastThePairs: nearRows = CountCablePairs(instrument.m_Cable); break;
    // Two pairs make one combination.
    case EndName::PastTheCombinations:
        nearRows = instrument.CombinationCount() == 2 ? 1 : instrument.CombinationCount();
        break;
    case EndName::PastTwelve: nearRows = 12; break;
    }
    return instrument.Program().String(n >= nearRows ? ids::kFarEnd : ids::kNearEnd);
}

// The pair, the value and the cable's limit (a rule without one: no limit column).
void PairValueLimitRow(const RowItem& i)
{
    i.row[result_el::kNoColumns] = "3";
    SetColumn(i, 0, ids::kColPair, i.instrument.PairLabel(i.n));
    SetColumn(i, 1, ids::kColValue, i.value);
    if (i.rule.limit != kNoLimit) SetColumn(i, 2, ids::kColLimit, i.instrument.m_Cable[i.rule.limit]);
}

// The pair, the delay and its limit, the skew and its limit.
void DelayAndSkewRow(const RowItem& i)
{
    const std::vector<std::string> pieces = Pieces(i.value, ',');
    i.row[result_el::kNoColumns] = "5";
    SetColumn(i, 0, ids::kColPair, i.instrument.PairLabel(i.n));
    SetColumn(i, 1, ids::kColValue, pieces.empty() ? std::string() : pieces[0]);
    SetColumn(i, 2, ids::kColLimit, i.instrument.m_Cable[cable_el::kDlyLmt]);
    SetColumn(i, 3, ids::kColValue, pieces.size() == 2 ? pieces[1] : std::string());
    SetColumn(i, 4, ids::kColLimit, i.instrument.m_Cable[cable_el::kSkewLimit]);
}

void SingleValueRow(const RowItem& i)
{
    i.row[result_el::kNoColumns] = "1";
    SetColumn(i, 0, ids::kColValue, i.value);
}

// The pair, the near end, the value, no frequency and the cable's ACR limit.
void AcrWithoutFrequencyRow(const RowItem& i)
{
    i.row[result_el::kNoColumns] = "5";
    SetColumn(i, 0, ids::kColPair, i.instrument.PairLabel(i.n));
    SetColumn(i, 1, ids::kColEnd, i.instrument.Program().String(ids::kNearEnd));
    SetColumn(i, 2, ids::kColValue, i.value);
    SetColumn(i, 3, ids::kColFrequency, i.instrument.Program().String(ids::kNotAvailable));
    SetColumn(i, 4, ids::kColLimit, i.instrument.m_Cable[cable_el::kACRLmt]);
}

// The pair, the end, and the value's three pieces: frequency, value and limit.
void SweptRow(const RowItem& i)
{
    const std::string pair = SweptPair(i.instrument, i.rule, i.n, i.value);
    const std::vector<std::string> pieces = Pieces(i.value, ',');
    i.row[result_el::kNoColumns] = "5";
    if (pieces.size() != 3) {
        i.row[result_el::kName].clear();
        return;
    }
    SetColumn(i, 0, i.rule.pairColumn, pair);
    SetColumn(i, 1, ids::kColEnd, SweptEnd(i.instrument, i.rule.end, i.n));
    SetColumn(i, 2, ids::kColValue, pieces[1]);
    SetColumn(i, 3, ids::kColFrequency, pieces[0]);
    SetColumn(i, 4, ids::kColLimit, pieces[2]);
    if (i.rule.needsPair && pair.empty()) i.row[result_el::kName].clear();
}

// "mode:loss", with the cable's loss limit.
void FibreModeRow(const RowItem& i)
{
    const std::vector<std::string> parts = Pieces(i.value, ':');
    i.row[result_el::kNoColumns] = "6";
    if (parts.size() != 2) {
        i.row[result_el::kName].clear();
        return;
    }
    std::string column3 = i.instrument.m_Cable[cable_el::kOhmsLmt];
    if (i.rule.lastModeUnlimited && ParseIntLoose(parts[0]) == 3) {
        column3 = i.instrument.Program().String(ids::kNotAvailable);
        i.row[result_el::kResult] = "X";
    }
    SetColumn(i, 0, ids::kColFiberName, i.instrument.Program().String(ids::kNotAvailable));
    SetColumn(i, 1, ids::kColFiberResult, std::string());
    SetColumn(i, 2, ids::kColFiberLoss, parts[0]);
    SetColumn(i, 3, ids::kColFiberLimit, column3);
    SetColumn(i, 4, ids::kColFiberMargin, std::string());
    SetColumn(i, 5, ids::kColFiberType, parts[1]);
}

// The pair, the value, the low and the high limit.
void ImpedanceRow(const RowItem& i)
{
    i.row[result_el::kNoColumns] = "5";
    SetColumn(i, 0, ids::kColPair, i.instrument.PairLabel(i.n));
    SetColumn(i, 1, ids::kColValue, i.value);
    SetColumn(i, 2, ids::kColLowLimit, i.instrument.m_Cable[cable_el::kLoImpLmt]);
    SetColumn(i, 3, ids::kColHighLimit, i.instrument.m_Cable[cable_el::kHiImpLmt]);
}

// Five pieces: the fibre's name, result, loss, limit and margin.
void FibreLossRow(const RowItem& i)
{
    const std::vector<std::string> pieces = Pieces(i.value, ',');
    i.row[result_el::kNoColumns] = "6";
    if (pieces.size() != 5) {
        i.row[result_el::kName].clear();
        return;
    }
    SetColumn(i, 0, ids::kColFiberName, pieces[0]);
    SetColumn(i, 1, ids::kColFiberResult, pieces[1]);
    SetColumn(i, 2, ids::kColFiberLoss, pieces[2]);
    SetColumn(i, 3, ids::kColFiberLimit, pieces[3]);
    SetColumn(i, 4, ids::kColFiberMargin, pieces[4]);
    const bool fibre = i.instrument.m_Cable[cable_el::kType] == "Fiber";
    SetColumn(i, 5, fibre ? ids::kColFiberType : ids::kColCopperType, std::string());
}

void NoRow(const RowItem& i)
{
    i.row[result_el::kName].clear();
}

// The layout of each measurement's results row, and of ACR for each driver (a driver without
// a rule of its own writes no ACR row).
constexpr ResultRule kResultRules[] = {
    {.label = ids::kLabelResistance, .layout = PairValueLimitRow, .limit = cable_el::kOhmsLmt},
    {.label = ids::kLabelLength, .layout = PairValueLimitRow, .limit = cable_el::kHiLngthLmt},
    {.label = ids::kLabelCapacitance, .layout = PairValueLimitRow, .limit = cable_el::kCapLmt},
    {.label = ids::kLabelNoise, .layout = PairValueLimitRow, .limit = kNoLimit},
    {.label = ids::kLabelDelay, .layout = DelayAndSkewRow},
    {.label = ids::kLabelH, .layout = SingleValueRow},
    {.label = ids::kLabelAcr, .driverKind = kDriverTorVikPro, .layout = AcrWithoutFrequencyRow},
    {.label = ids::kLabelAcr, .driverKind = kDriverQuorvex, .layout = SweptRow, .end = EndName::PastThePairs},
    {.label = ids::kLabelAcr, .layout = NoRow},
    {.label = ids::kLabelAttenuation, .layout = SweptRow},
    {.label = ids::kLabelElfext, .layout = SweptRow, .pair = PairName::Ordered, .end = EndName::PastTwelve},
    {.label = ids::kLabelReturnLoss, .layout = SweptRow, .pairColumn = ids::kColPairCombination,
     .end = EndName::PastThePairs, .needsPair = true},
    {.label = ids::kLabelNext, .layout = SweptRow, .pairColumn = ids::kColPairCombination,
     .pair = PairName::Combination, .end = EndName::PastTheCombinations, .needsPair = true},
    {.label = ids::kLabelPsAcr, .layout = SweptRow, .end = EndName::PastThePairs},
    {.label = ids::kLabelPsFext, .layout = SweptRow, .end = EndName::PastThePairs},
    {.label = ids::kLabelPsNext, .layout = SweptRow, .end = EndName::PastThePairs},
    {.label = ids::kLabelFiberAutotest, .layout = FibreModeRow},
    {.label = ids::kLabelFiberDiagnostic, .layout = FibreModeRow, .lastModeUnlimited = true},
    {.label = ids::kLabelImpedance, .layout = ImpedanceRow},
    {.label = ids::kLabelFiber, .layout = FibreLossRow},
};

// The first rule of the label for the driver or for any driver; null for a label without one.
const ResultRule* ResultRuleFor(StringId label, int driverKind)
{
    const auto rule = std::find_if(std::begin(kResultRules), std::end(kResultRules), [&](const ResultRule& r) {
        return r.label == label && (r.driverKind == 0 || r.driverKind == driverKind);
    });
    return rule == std::end(kResultRules) ? nullptr : &*rule;
}

}  // namespace

void CInstrument::LoadLabels()
{
    for (StringId id : kLabelIds) m_Labels[id] = m_program.String(id);
}

const std::string& CInstrument::Label(StringId id) const
{
    static const std::string kNone;
    auto it = m_Labels.find(id);
    return it == m_Labels.end() ? kNone : it->second;
}

void CInstrument::ClearRecord()
{
    m_SubTestItems.clear();
    m_ResultItems.clear();
    for (std::size_t i = 0; i < std::tuple_size_v<CTestRecord>; ++i) {
        // The text date is recomputed by the document; NVP and Model stay with the driver.
        if (i == test_el::kTestDateText || (i >= test_el::kNVP0 && i <= test_el::kNVP3) || i == test_el::kModel)
            continue;
        m_Test[i].clear();
    }
    m_Wiremap.fill(std::string());
    for (std::size_t i : kClearedCableElements) m_Cable[i].clear();
}

std::string CInstrument::FindCable()
{
    // Only a row of exactly this name may lend its key ("Cat5" is no "Cat5e").
    std::string key;
    m_pDocument->WalkCablesNamed(std::string(Trim(m_Cable[cable_el::kName], TrimEnd::Right)),
                                 [&](const CCableRecord& row) {
                                     if (!SameCableType(row, m_Cable)) return true;
                                     key = row[cable_el::kKeyNo];
                                     return false;
                                 });
    return key;
}

int CInstrument::SaveTest()
{
    CStatusBarText status(ids::kStoringTest);
    // Nothing of the test is written, its cable neither, unless every key it takes is there.
    std::string cableKey = FindCable();
    const auto subTests = std::count_if(m_SubTestItems.begin(), m_SubTestItems.end(),
                                        [](const std::string& item) { return item.find(':') != std::string::npos; });
    if (!m_pDocument->KeysLeftFor({1, static_cast<int>(subTests), cableKey.empty() ? 1 : 0})) return -1;
    if (cableKey.empty()) cableKey = m_pDocument->SaveCable(m_Cable, "");
    m_Test[test_el::kCableKey] = cableKey;
    TestStoreWriters writers;
    writers.saveTest = [this](CTestRecord& row, const std::string& key) { return m_pDocument->SaveTest(row, key); };
    writers.flush = [this] { return m_pDocument->FlushTables(); };
    writers.finish = [this](const CTestRecord& row, const std::string& key) { m_pDocument->FinishTestWhenDurable(row, key); };
    writers.writeRows = [this](const std::string& testKey) { return WriteTestRows(testKey); };
    std::string testKey;
    switch (StoreWholeTest(m_Test, writers, testKey)) {
    case TestStore::Written: return 0;
    // A disk that refuses is a failure of the upload, not a test quietly kept in memory.
    case TestStore::FlushFailed: return -1;
    // Nothing more can be stored in this folder: the upload stops at this test.
    default: return m_pDocument->KeysUsedUp() ? -1 : 1;
    }
}

int CInstrument::StoreRecordTest()
{
    const std::string key = FromToKey(m_Test[test_el::kFrom], m_Test[test_el::kTo], TesterCodePage());
    if (m_pDocument->CheckDuplicateTest(m_Test[test_el::kNESerialNo], key, m_Test[test_el::kTestDate],
                                        m_Test[test_el::kTestTime]) == 0)
        return kRecordHeld;
    // Only a test written whole counts as imported.
    switch (SaveTest()) {
    case 0: return kRecordStored;
    case 1: return kRecordRefused;
    default: return kRecordFailed;
    }
}

bool CInstrument::WriteTestRows(const std::string& testKey)
{
    // The first row lost ends the test, which stays unfinished for the next store to
    // overwrite: the writer has told the user, and the rows after it would only tell again.
    if (!m_Wiremap[wiremap_el::kData].empty()) {
        m_Wiremap[wiremap_el::kParent] = testKey;
        if (!m_pDocument->AddWiremap(m_Wiremap)) return false;
    }

    for (const std::string& item : m_SubTestItems) {
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        CSubTestRecord sub;
        sub[subtest_el::kParent] = testKey;
        sub[subtest_el::kName] = item.substr(0, colon);
        sub[subtest_el::kType] = "K";
        sub[subtest_el::kResult] = item.substr(colon + 1);
        const std::string subKey = m_pDocument->SaveSubTest(sub, "");
        if (subKey.empty()) return false;

        const std::string& label = sub[subtest_el::kName];
        auto labelOf = [](const std::string& r) { return r.substr(0, r.find(':')); };
        auto it = std::find_if(m_ResultItems.begin(), m_ResultItems.end(),
                               [&](const std::string& r) { return labelOf(r) == label; });
        CResultRecord row;
        for (int n = 0; it != m_ResultItems.end() && labelOf(*it) == label; ++n) {
            const std::size_t c = it->find(':');
            BuildResultsRow(row, label, c == std::string::npos ? std::string() : it->substr(c + 1), n);
            if (!row[result_el::kName].empty()) {
                row[result_el::kParent] = subKey;
                if (!m_pDocument->AddResults(row)) return false;
            }
            it = m_ResultItems.erase(it);
        }
    }
    return true;
}

int CInstrument::CombinationCount() const
{
    switch (CountCablePairs(m_Cable)) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 6;
    default: return 1;
    }
}

std::string CInstrument::PairText(int first, int second) const
{
    return m_Cable[cable_el::kPairA + first] + "-" + m_Cable[cable_el::kPairA + second];
}

std::string CInstrument::PairLabel(int n) const
{
    const std::string& subType = m_Cable[cable_el::kSubType];
    if (subType != "T") return subType == "C" ? m_Cable[cable_el::kPairA] : std::string();
    const int p = CountCablePairs(m_Cable);
    // Rows 0 to p - 1 are the near end and p to 2p - 1 the far end, pair by pair.
    if (p < 1 || n < 0 || n >= 2 * p) return {};
    return m_Cable[cable_el::kPairA + n % p];
}

std::string CInstrument::PairCombinationLabel(int n, const std::string& value) const
{
    if (!value.empty() && value[0] == 'X') return {};
    static constexpr int kThree[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    static constexpr int kSix[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    switch (CombinationCount()) {
    case 1: return n == 0 || n == 1 ? PairText(0, 1) : std::string();
    case 2: return n >= 0 && n <= 3 ? PairText(0, 1) : std::string();
    case 3: return n >= 0 && n < 6 ? PairText(kThree[n % 3][0], kThree[n % 3][1]) : std::string();
    case 6: return n >= 0 && n < 12 ? PairText(kSix[n % 6][0], kSix[n % 6][1]) : std::string();
    default: return {};
    }
}

std::string CInstrument::OrderedPairLabel(int m) const
{
    static constexpr int kTwo[4][2] = {{0, 1}, {1, 0}, {1, 0}, {0, 1}};
    static constexpr int kThree[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
    static constexpr int kSix[12][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3},
                                        {2, 0}, {2, 1}, {2, 3}, {3, 0}, {3, 1}, {3, 2}};
    if (m < 0) return {};
    switch (CombinationCount()) {
    case 1: return m == 0 ? PairText(0, 1) : std::string();
    case 2: return m < 4 ? PairText(kTwo[m][0], kTwo[m][1]) : std::string();
    case 3: return m < 6 ? PairText(kThree[m][0], kThree[m][1]) : std::string();
    case 6: return m < 12 ? PairText(kSix[m][0], kSix[m][1]) : std::string();
    default: return {};
    }
}

std::string CInstrument::ColumnName(StringId id) const { return m_ctx.columnNames->Text(id, TesterCodePage()); }

std::string CInstrument::StatusText(const std::string& letter) const
{
    if (letter == "P") return m_program.String(ids::kTestPass);
    if (letter == "p") return m_program.String(ids::kTestMarginalPass);
    if (letter == "F") return m_program.String(ids::kTestFail);
    if (letter == "f") return m_program.String(ids::kTestMarginalFail);
    return m_program.String(ids::kNotAvailable);
}

char CInstrument::ClassifyCable(const std::vector<std::string>& pairs, const IProgramServices& program)
{
    const std::string coax = program.String(ids::kCoaxPair);
    if (std::all_of(pairs.begin(), pairs.end(), [](const std::string& p) { return p.empty(); })) return 'F';
    if (std::any_of(pairs.begin(), pairs.end(), [&](const std::string& p) { return p == coax; })) return 'C';
    return 'T';
}

void CInstrument::BuildResultsRow(CResultRecord& row, const std::string& label, const std::string& text, int n)
{
    row[result_el::kName] = label;
    std::string value;
    const std::size_t last = text.rfind(':');
    if (last != std::string::npos) {
        row[result_el::kResult] = text.substr(last + 1);
        value = text.substr(0, last);
        TrimString(value);
    }

    StringId kind = 0;
    for (StringId id : kLabelIds)
        if (id != ids::kNotAvailable && Label(id) == label) {
            kind = id;
            break;
        }
    // A label without a rule keeps its row as it stands: the name and the result only.
    const ResultRule* rule = ResultRuleFor(kind, m_nDriverKind);
    if (!rule) return;

    rule->layout(RowItem{row, value, n, *this, *rule});
}
