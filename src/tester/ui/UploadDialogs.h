// The upload command's windows in Qt: the upload dialog over the database's jobs, and the
// wait cursor.
#pragma once
#include "seams/IUploadDialogs.h"

class CLanguageFile;
class IJobRowSource;
class QWidget;

class CUploadDialogs : public IUploadDialogs {
public:
    // None is owned; `texts` may be null (English texts).
    CUploadDialogs(IJobRowSource& jobs, const CLanguageFile* texts, QWidget* owner);
    ~CUploadDialogs() override;

    std::optional<UploadRequest> ShowUploadDialog(const std::string& preselectKey) override;
    void SetWaitCursor(bool on) override;

private:
    IJobRowSource& m_jobs;
    const CLanguageFile* m_texts;
    QWidget* m_owner;
    bool m_waiting = false;
};
