// A search that may take long: it shows a progress window once a delay has passed since it
// started, so that a quick search shows nothing, and lets the user abort it there.
#pragma once
#include <chrono>
#include <memory>

#include "browse/GridLoader.h"  // ProgressFactory

class IProgress;

class CLongOperation {
public:
    static constexpr std::chrono::milliseconds kDelay{1500};

    // `makeProgress` may be null or answer null: the operation then shows nothing and is
    // never aborted.
    explicit CLongOperation(ProgressFactory makeProgress, std::chrono::milliseconds delay = kDelay);
    ~CLongOperation();
    CLongOperation(const CLongOperation&) = delete;
    CLongOperation& operator=(const CLongOperation&) = delete;

    // `done` of `total` units: once the delay has passed, shows the share in percent (at most
    // 100) and lets waiting events run. False once the user aborted.
    bool Report(long long done, long long total);

private:
    ProgressFactory m_makeProgress;
    std::chrono::steady_clock::time_point m_due;
    std::unique_ptr<IProgress> m_progress;
    bool m_made = false;
};
