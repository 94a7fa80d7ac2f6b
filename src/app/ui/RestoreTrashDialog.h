// The restore dialog: the job picker with nothing preselected, the wastebasket left out, whose
// OK names the job that restored jobs and tests go into, and restores them before it closes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/ui/JobPickerDialog.h"

class CLanguageFile;

class CRestoreTrashDialog : public CJobPickerDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 23707;

    // `texts` may be null (English texts).
    CRestoreTrashDialog(CTessaraDoc& doc, const CLanguageFile* texts, QWidget* parent = nullptr);

    // The picked job's name; empty when none was picked. The choice itself is by key (Chosen).
    std::string GetJobName() const;
    // The restore into the picked job, run by OK before the dialog closes.
    void SetCommit(std::function<void(const JobChoice&)> commit) { m_commit = std::move(commit); }
    void accept() override;

private:
    std::function<void(const JobChoice&)> m_commit;
};
