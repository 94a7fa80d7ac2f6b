// The upload command's windows in Qt: the upload dialog over the database's jobs, and the
// wait cursor.
#pragma once
#include "core/LanguageFileSource.h"
#include "seams/IUploadDialogs.h"

class IJobRowSource;
class QWidget;

class CUploadDialogs : public IUploadDialogs {
public:
    // None is owned; `texts` is asked each time the dialog opens (empty, or null from it:
    // English texts).
    CUploadDialogs(IJobRowSource& jobs, LanguageFileSource texts, QWidget* owner);
    ~CUploadDialogs() override;

    std::optional<UploadRequest> ShowUploadDialog(const std::string& preselectKey) override;
    void SetWaitCursor(bool on) override;

private:
    IJobRowSource& m_jobs;
    LanguageFileSource m_texts;
    QWidget* m_owner;
    bool m_waiting = false;
};
