// The backup options dialog: the backup folder (typed, or picked with Browse), how often, and
// whether and when to remind. OK copies the choices back into the backup manager.
#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

#include "backup/BackupOptions.h"

class CBackup;
class CLanguageFile;
class IPickers;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CBackupOptionsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 113;
    static constexpr std::uint32_t kFolderEdit = 1036;
    static constexpr std::uint32_t kBrowse = 93;
    static constexpr std::uint32_t kFrequencyFirst = 1027;   // four buttons, 1027..1030
    static constexpr std::uint32_t kReminderTimeFirst = 1032;  // two buttons, 1032 and 1033
    static constexpr std::uint32_t kReminderTypeFirst = 1037;  // two buttons, 1037 and 1039
    static constexpr std::uint32_t kReminderTypeSecond = 1039;

    // `texts` gives the dialog's texts (English ones when null); `pickers` the folder picker
    // of Browse (none: Browse does nothing).
    CBackupOptionsDialog(CBackup& backup, const CLanguageFile* texts, IPickers* pickers, QWidget* parent = nullptr);

    // Runs the dialog; its result (QDialog::Accepted for OK).
    int DoModal();
    // The choices as the controls show them; Type is the manager's, which has no control.
    BackupOptions Choices() const;

    // The control of an id, found by its object name "control<id>".
    QWidget* Control(std::uint32_t id) const;

protected:
    void done(int result) override;

private:
    void Show(const BackupOptions& options);
    // Controls 1037 and 1039 follow the Reminder Time choice.
    void UpdateEnabling();
    void OnBrowse();

    CBackup& m_backup;
    IPickers* m_pickers;
    int m_type;
    QLineEdit* m_folder;
    std::array<QRadioButton*, 4> m_frequency{};
    std::array<QRadioButton*, 2> m_reminderTime{};
    std::array<QRadioButton*, 2> m_reminderType{};
};
