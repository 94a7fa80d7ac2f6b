// Loads the tests of one job into the grid's rows: in ascending From, then To order (compared
// in upper case over the 32-character fields, as the Tests FROM+TO index orders them), with
// the result picture, the length in the chosen unit, the cable and test-type names, the date
// and the time, under a progress window that can cancel the load.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "browse/GridRow.h"
#include "browse/TestRowSource.h"

class CGridRowSet;
class IProgramServices;
class IProgress;

// Makes the load's progress window; may answer null (the load then runs without one).
using ProgressFactory = std::function<std::unique_ptr<IProgress>()>;

// The picture code of a stored Result: only the exact one-letter codes have pictures of
// their own.
int PictureCodeForResult(std::string_view result);
// The length column's text: string 528 for a negative length; otherwise the metres with one
// decimal, or in feet the feet computed from that one-decimal text with two decimals;
// followed by a blank and the unit's name.
std::string GridLengthText(IProgramServices& program, double metres, int units);
// The whole row of one test.
GridRow MakeGridRow(IProgramServices& program, ITestRowSource& source, const TestRow& test, int units);

// When the load's progress window appears and how often it is brought up to date: a window
// that changes with every row costs more than the rows themselves.
struct GridLoadPacing {
    using Clock = std::chrono::steady_clock;
    std::chrono::milliseconds showAfter{300};  // a load done sooner shows no window
    std::chrono::milliseconds interval{50};    // between two updates and cancel checks
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
};

// Clears `rows` and loads the job's tests into it; answers the number of rows loaded. Rows
// loaded before a cancel stay. No progress window is made for a job without tests, nor for
// a load that ends before `pacing.showAfter`; once shown, the window names the row about to
// be loaded and is asked for a cancel at most every `pacing.interval`.
int LoadGridRows(IProgramServices& program, ITestRowSource& source, const std::string& jobKey, int units,
                 CGridRowSet& rows, const ProgressFactory& makeProgress, const GridLoadPacing& pacing = {});
