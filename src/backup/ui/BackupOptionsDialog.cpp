/*
 * Builds the backup options dialog from translatable texts, loads the manager's current options
 * into it and, on OK, writes the controls' choices back. Each control gets the object name
 * "control<id>" so that Control can find it by its template id. The three radio groups are arrays
 * indexed by option value: Show checks the button at a value, and Choices reads back the index of
 * the checked one. The reminder-type buttons' enabling is recomputed from Choices after loading,
 * after any Reminder click and after Browse changes the folder.
 */
#include "backup/ui/BackupOptionsDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "backup/Backup.h"
#include "core/ui/DialogTexts.h"
#include "seams/IPickers.h"

namespace {
// Labels of the groups; the template gives them no ids of their own, so these are ours.
constexpr std::uint32_t kFolderLabel = 1035;
constexpr std::uint32_t kFrequencyGroup = 1026;
constexpr std::uint32_t kReminderGroup = 1031;
constexpr std::uint32_t kReminderTypeGroup = 1034;

// The name Control looks up; for example, id 1036 gives "control1036".
QString ControlName(std::uint32_t id) { return QStringLiteral("control%1").arg(id); }

// A group box of radio buttons with the given control ids, exclusive among themselves.
template <std::size_t N>
QGroupBox* RadioGroup(QDialog* dialog, const CLanguageFile* texts, std::uint32_t groupId, const char* groupText,
                      const std::array<std::uint32_t, N>& ids, const std::array<const char*, N>& english,
                      std::array<QRadioButton*, N>& buttons)
{
    auto* box = new QGroupBox(DialogText(texts, CBackupOptionsDialog::kTemplate, groupId, groupText), dialog);
    auto* layout = new QVBoxLayout(box);
    // The QButtonGroup, parented to the box, makes the N buttons exclusive. Each button's group id
    // is its array index, which is the option value that Show and Choices use.
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < N; ++i) {
        buttons[i] = new QRadioButton(DialogText(texts, CBackupOptionsDialog::kTemplate, ids[i], english[i]), box);
        buttons[i]->setObjectName(ControlName(ids[i]));
        group->addButton(buttons[i], static_cast<int>(i));
        layout->addWidget(buttons[i]);
    }
    return box;
}

template <std::size_t N>
int Checked(const std::array<QRadioButton*, N>& buttons)
{
    // Answers the first checked button's index. With none checked it answers 0, so an unset group
    // reads as its first option.
    for (std::size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked()) return static_cast<int>(i);
    return 0;
}

template <std::size_t N>
void Check(const std::array<QRadioButton*, N>& buttons, int value)
{
    // A value outside 0..N-1 checks nothing; for example, 5 for the four frequency buttons leaves
    // that group unchecked, and Choices then reads 0.
    if (value >= 0 && static_cast<std::size_t>(value) < N) buttons[static_cast<std::size_t>(value)]->setChecked(true);
}
}  // namespace

// m_folder is created in the initializer list so the label below can take it as its buddy. m_type
// keeps the manager's type, which no control shows, so Choices can pass it back unchanged.
CBackupOptionsDialog::CBackupOptionsDialog(CBackup& backup, const CLanguageFile* texts, IPickers* pickers,
                                           QWidget* parent)
    : QDialog(parent), m_backup(backup), m_pickers(pickers), m_type(backup.m_nType), m_folder(new QLineEdit(this))
{
    setObjectName("backupOptionsDialog");
    setWindowTitle(DialogText(texts, kTemplate, 0, "Backup Options"));
    auto* layout = new QVBoxLayout(this);

    auto* folderRow = new QHBoxLayout;
    auto* label = new QLabel(DialogText(texts, kTemplate, kFolderLabel, "Backup &folder:"), this);
    label->setBuddy(m_folder);
    m_folder->setObjectName(ControlName(kFolderEdit));
    m_folder->setMinimumWidth(260);
    auto* browse = new QPushButton(DialogText(texts, kTemplate, kBrowse, "&Browse..."), this);
    browse->setObjectName(ControlName(kBrowse));
    folderRow->addWidget(label);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    layout->addLayout(folderRow);

    layout->addWidget(RadioGroup<4>(this, texts, kFrequencyGroup, "How often",
                                    {kFrequencyFirst, kFrequencyFirst + 1, kFrequencyFirst + 2, kFrequencyFirst + 3},
                                    {"&Daily", "&Weekly", "&Monthly", "&Yearly"}, m_frequency));
    auto* reminders = new QHBoxLayout;
    reminders->addWidget(RadioGroup<2>(this, texts, kReminderGroup, "Reminder",
                                       {kReminderTimeFirst, kReminderTimeFirst + 1},
                                       {"&No reminder", "&Remind me to back up"}, m_reminderTime));
    reminders->addWidget(RadioGroup<2>(this, texts, kReminderTypeGroup, "Remind me",
                                       {kReminderTypeFirst, kReminderTypeSecond},
                                       {"When korv &starts", "When korv &ends"}, m_reminderType));
    layout->addLayout(reminders);
    layout->addWidget(MakeOkCancel(this, texts, kTemplate));

    // Only the Reminder buttons drive the enabling. clicked fires on user clicks, not on
    // setChecked, so the checks that Show makes do not trigger it.
    for (QRadioButton* button : m_reminderTime) connect(button, &QRadioButton::clicked, this, [this] { UpdateEnabling(); });
    connect(browse, &QPushButton::clicked, this, &CBackupOptionsDialog::OnBrowse);

    // Show must run before UpdateEnabling, so the enabling follows the loaded reminder choice
    // rather than the blank controls.
    Show(backup.GetOptions());
    UpdateEnabling();
}

void CBackupOptionsDialog::Show(const BackupOptions& options)
{
    m_folder->setText(QString::fromStdString(options.folder));
    Check(m_frequency, options.frequency);
    Check(m_reminderTime, options.reminderTime);
    Check(m_reminderType, options.reminderType);
}

BackupOptions CBackupOptionsDialog::Choices() const
{
    BackupOptions options;
    options.folder = m_folder->text().toStdString();
    options.type = m_type;
    options.frequency = Checked(m_frequency);
    options.reminderTime = Checked(m_reminderTime);
    options.reminderType = Checked(m_reminderType);
    return options;
}

void CBackupOptionsDialog::UpdateEnabling()
{
    // Reads all the choices at once, so the rule in ReminderTypeEnabled sees every control's
    // current state, the folder included.
    const bool enabled = Choices().ReminderTypeEnabled();
    for (QRadioButton* button : m_reminderType) button->setEnabled(enabled);
}

void CBackupOptionsDialog::OnBrowse()
{
    // Without a picker, Browse does nothing. A cancelled pick (no value) leaves the folder text
    // and the enabling as they were.
    if (!m_pickers) return;
    if (std::optional<std::string> folder = m_pickers->PickFolder("", m_folder->text().toStdString())) {
        m_folder->setText(QString::fromStdString(*folder));
        UpdateEnabling();
    }
}

QWidget* CBackupOptionsDialog::Control(std::uint32_t id) const { return findChild<QWidget*>(ControlName(id)); }

int CBackupOptionsDialog::DoModal() { return exec(); }

void CBackupOptionsDialog::done(int result)
{
    // Runs for OK, Cancel and closing alike, but only Accepted stores. Storing comes before
    // QDialog::done, so the manager holds the new options before DoModal returns.
    if (result == Accepted) m_backup.SetOptions(Choices());
    QDialog::done(result);
}
