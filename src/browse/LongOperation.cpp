/*
 * Delays a progress display: reports before the delay has passed answer true and show nothing. The
 * first later report makes the progress once, with range 0–100. Every report after that sets the
 * percentage and answers false on cancel.
 */
#include "browse/LongOperation.h"

#include <algorithm>

#include "seams/IProgress.h"

CLongOperation::CLongOperation(ProgressFactory makeProgress, std::chrono::milliseconds delay)
    : m_makeProgress(std::move(makeProgress)), m_due(std::chrono::steady_clock::now() + delay)
{
}

CLongOperation::~CLongOperation() = default;

bool CLongOperation::Report(long long done, long long total)
{
    if (std::chrono::steady_clock::now() < m_due) return true;
    if (!m_made) {
        m_made = true;
        if (m_makeProgress) m_progress = m_makeProgress();
        if (m_progress) m_progress->SetRange(0, 100);
    }
    if (!m_progress) return true;
    // For example, 30 of 120 gives 25. A count beyond the total is capped at 100, and a total of
    // zero shows 100.
    m_progress->SetPos(total > 0 ? std::min(done * 100 / total, 100LL) : 100);
    return !m_progress->CheckCancel();
}
