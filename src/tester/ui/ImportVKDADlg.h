// The import dialog: the folder that holds the record files (typed, or found with Browse) and
// the job that receives their tests, picked in the job tree. OK only while a job is selected.
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

#include "seams/IPickers.h"

class CJobTreeCtrl;
class CLanguageFile;
class CTessaraDoc;
class QLineEdit;
class QPushButton;

class CImportVKDADlg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 1570;
    static constexpr std::uint32_t kFolder = 1001;
    static constexpr std::uint32_t kBrowse = 93;
    static constexpr std::uint32_t kJobTree = 1055;
    static constexpr std::uint32_t kHelp = 9;

    // `pickers` gives the folder picker of Browse (Browse does nothing without it); `texts`
    // the dialog's texts (English ones when null).
    CImportVKDADlg(CTessaraDoc& doc, IPickers* pickers, const CLanguageFile* texts, QWidget* parent = nullptr);

    void SetFolder(const std::string& folder);
    std::string GetFolder() const;
    // The job chosen with OK; an empty key when none was selected.
    const JobChoice& GetJob() const { return m_job; }
    std::string GetJobName() const { return m_job.name; }

    void OnBrowse();
    void accept() override;

    QLineEdit* FolderEdit() const { return m_folder; }
    CJobTreeCtrl* JobTree() const { return m_tree; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* BrowseButton() const { return m_browse; }

private:
    void UpdateOk();

    IPickers* m_pickers;
    QLineEdit* m_folder;
    QPushButton* m_browse;
    CJobTreeCtrl* m_tree;
    QPushButton* m_ok;
    JobChoice m_job;
};
