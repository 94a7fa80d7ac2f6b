// The upload dialog: the job that receives the tests, picked in a tree of the database's
// jobs, and which tests to take (all, passed, failed, or picked from a list).
#pragma once
#include <QDialog>
#include <string>

#include "seams/IPickers.h"

class CLanguageFile;
class IJobRowSource;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class CUploadDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 112;
    static constexpr std::uint32_t kModeFirst = 1126;  // four radio buttons, 1126..1129
    static constexpr std::uint32_t kJobTree = 1055;

    // `preselectKey` names the job selected at the start (none when empty or unknown);
    // `texts` gives the dialog's texts (English ones when null).
    CUploadDialog(IJobRowSource& jobs, const std::string& preselectKey, const CLanguageFile* texts,
                  QWidget* parent = nullptr);

    int ChosenMode() const { return m_chosenMode; }
    // The job chosen with OK; an empty key when none was selected.
    const JobChoice& ChosenJob() const { return m_chosenJob; }

    // OK: keeps the mode and the selected job.
    void accept() override;

    QTreeWidget* JobTree() const { return m_tree; }
    QPushButton* OkButton() const { return m_ok; }
    QRadioButton* ModeButton(int mode) const { return m_modes[mode]; }


private:
    void FillTree(IJobRowSource& jobs, const std::string& preselectKey);
    void UpdateOk();

    QTreeWidget* m_tree;
    QPushButton* m_ok;
    QRadioButton* m_modes[4];
    int m_chosenMode = 0;
    JobChoice m_chosenJob;
};
