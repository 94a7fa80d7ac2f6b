#include "browse/GridLoader.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "browse/GridRowSet.h"
#include "database/FromToKey.h"
#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "database/Verdict.h"
#include "platform/Numbers.h"
#include "seams/IProgress.h"
#include "seams/StringIds.h"

namespace {
// The From/To tag's order: its key compared as the stored bytes the tag holds.
std::string TagOrderKey(const TestRow& test, CodePage cp)
{
    return FromUtf8(FromToKey(test.from, test.to, cp), cp);
}
}  // namespace

int PictureCodeForResult(std::string_view result)
{
    switch (ReadVerdict(result)) {
    case Verdict::Pass: return grid_picture::kPass;
    case Verdict::MarginalPass: return grid_picture::kMarginalPass;
    case Verdict::Fail: return grid_picture::kFail;
    case Verdict::MarginalFail: return grid_picture::kMarginalFail;
    case Verdict::None: break;
    }
    return grid_picture::kOther;
}

std::string GridLengthText(IProgramServices& program, double metres, int units)
{
    std::string text;
    if (metres < 0) {
        text = program.String(ids::kGridNoLength);
    } else {
        // Feet come from the one-decimal metres text, so both units agree with what the
        // metres column would show.
        FormatLength(FormatFixed(metres, 1), text, units);
    }
    std::string unit;
    LoadLengthUnit(unit, units);
    return text + " " + unit;
}

GridRow MakeGridRow(IProgramServices& program, ITestRowSource& source, const TestRow& test, int units)
{
    GridRow row;
    row.key = test.key;
    row.picture = PictureCodeForResult(test.result);
    row.from = test.from;
    row.to = test.to;
    row.length = GridLengthText(program, source.GetTestLength(test.key), units);
    std::string status = test.status;
    TrimString(status);
    if (status.empty()) status = "E";
    if (status.front() == 'E') return row;  // no measurement yet: nothing more to show

    source.AddOperator(test.operatorName);
    if (!source.ReadCableName(test.cableKey, row.cable) || row.cable.empty())
        row.cable = program.String(ids::kGridNoCableName);
    row.date = test.testDate;
    FormatShortDate(row.date);
    if (!row.date.empty()) row.sortDate = test.testDate;
    row.time = test.testTime;
    TrimString(row.time);
    std::string type = test.type;
    TrimString(type);
    row.type = source.GetTestTypeName(type, test.key);
    return row;
}

int LoadGridRows(IProgramServices& program, ITestRowSource& source, const std::string& jobKey, int units,
                 CGridRowSet& rows, const ProgressFactory& makeProgress, const GridLoadPacing& pacing)
{
    rows.Clear();
    std::vector<TestRow> read = source.ReadJobTests(jobKey);
    if (read.empty()) return 0;
    // Each row's key is made once, not at every comparison of the sort.
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(read.size());
    const CodePage cp = source.GetCodePage();
    for (std::size_t i = 0; i < read.size(); ++i) order.emplace_back(TagOrderKey(read[i], cp), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TestRow> tests;
    tests.reserve(read.size());
    for (const auto& entry : order) tests.push_back(std::move(read[entry.second]));

    rows.Reserve(tests.size());
    std::unique_ptr<IProgress> progress;
    bool windowMade = false;  // made once, even when the factory answered none
    GridLoadPacing::Clock::time_point due = pacing.now() + pacing.showAfter;
    const std::string loading = program.String(ids::kGridLoadingTest);
    int loaded = 0;
    for (const TestRow& test : tests) {
        if (makeProgress && pacing.now() >= due) {
            if (!windowMade) {
                windowMade = true;
                progress = makeProgress();
                if (progress) progress->SetRange(0, static_cast<long long>(tests.size()));
            }
            if (progress) {
                progress->SetPos(loaded);
                progress->SetMessage(loading + " " + std::to_string(loaded + 1) + ": " + test.from);
                // The key goes into the document's list only with its row, so a cancel leaves
                // the two in step.
                if (progress->CheckCancel()) break;
            }
            due = pacing.now() + pacing.interval;
        }
        rows.Append(MakeGridRow(program, source, test, units));
        ++loaded;
    }
    return loaded;
}
