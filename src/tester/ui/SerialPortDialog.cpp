/*
 * Builds the port dialog from a PortDialogRequest: the combos list its ports and baud rates,
 * preselected from its saved choice, and Identify and Modem Test call its callbacks with the
 * current choice. While a callback runs, every push button of the box is disabled, so nothing can
 * start a second exchange or close the dialog midway. The caller reads CurrentChoice after exec.
 */
#include "tester/ui/SerialPortDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/DialogTexts.h"
#include "database/ProgramServices.h"
#include "seams/CommandIds.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "tester/PortText.h"

namespace {

// Selects the first entry that begins with `text`, in any letter case; the first entry when
// none does (an empty text begins every entry).
void Preselect(QComboBox* combo, const std::string& text)
{
    // For example, with bauds 9600 and 19200, a saved "19200" selects index 1 and an empty text
    // selects index 0.
    const int found = combo->findText(QString::fromStdString(text), Qt::MatchStartsWith);
    // On an empty combo findText gives -1 and index 0 is out of range, so the combo keeps no
    // current item and its text stays empty.
    combo->setCurrentIndex(found >= 0 ? found : 0);
}

}  // namespace

CSerialPortDialog::CSerialPortDialog(IProgramServices& program, const PortDialogRequest& request,
                                     const CLanguageFile* texts, QWidget* parent)
    : QDialog(parent), m_program(program), m_request(request)
{
    setObjectName("serialPortDialog");
    const std::uint32_t dialog = res::kDialogSerialPort;
    setWindowTitle(DialogText(texts, dialog, res::kCaption, "Serial Port"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_port = new QComboBox(this);
    m_port->setObjectName("portCombo");
    m_baud = new QComboBox(this);
    m_baud->setObjectName("baudCombo");
    auto* portLabel = new QLabel(DialogText(texts, dialog, res::kPortLabel, "&Port:"), this);
    auto* baudLabel = new QLabel(DialogText(texts, dialog, res::kBaudLabel, "&Baud rate:"), this);
    portLabel->setBuddy(m_port);
    baudLabel->setBuddy(m_baud);
    form->addRow(portLabel, m_port);
    form->addRow(baudLabel, m_baud);
    layout->addLayout(form);

    auto* buttons = MakeOkCancel(this, texts, dialog);
    m_identify = buttons->addButton(DialogText(texts, dialog, res::kIdentifyButton, "&Identify"),
                                    QDialogButtonBox::ActionRole);
    m_identify->setObjectName("identifyButton");
    m_modemTest = buttons->addButton(DialogText(texts, dialog, res::kModemTestButton, "&Modem Test"),
                                     QDialogButtonBox::ActionRole);
    m_modemTest->setObjectName("modemTestButton");
    // An action button must not close the dialog as a default button would on Return.
    for (QPushButton* b : {m_identify, m_modemTest}) b->setAutoDefault(false);
    // Collected after the action buttons are added, so RunHeld holds every push button in the box,
    // the action buttons included.
    for (QAbstractButton* b : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(b)) m_buttons.append(push);
    layout->addWidget(buttons);

    // Each entry shows its device; the choice is its COM text, which the settings keep.
    for (const PortEntry& entry : m_request.ports)
        m_port->addItem(QString::fromStdString(PortEntryText(m_program, entry)),
                        QString::fromStdString(PortText(entry.port)));
    for (long baud : m_request.baudRates) m_baud->addItem(QString::number(baud));
    // Matching is on the shown text, so a saved port is found only when an entry's shown text
    // begins with it.
    Preselect(m_baud, m_request.initial.baud);
    Preselect(m_port, m_request.initial.port);

    connect(m_identify, &QPushButton::clicked, this, &CSerialPortDialog::OnIdentify);
    connect(m_modemTest, &QPushButton::clicked, this, &CSerialPortDialog::OnModemTest);
}

PortChoice CSerialPortDialog::CurrentChoice() const
{
    // The port comes from the item data, the COM text, not from what the entry shows.
    return {m_baud->currentText().toStdString(), m_port->currentData().toString().toStdString()};
}

template <typename Action>
void CSerialPortDialog::RunHeld(Action action)
{
    // The action runs on this thread and blocks here; the buttons stay disabled until it returns.
    for (QPushButton* b : m_buttons) b->setEnabled(false);
    action();
    for (QPushButton* b : m_buttons) b->setEnabled(true);
}

void CSerialPortDialog::OnIdentify()
{
    // A request without this callback leaves the button doing nothing.
    if (!m_request.identify) return;
    RunHeld([this] { m_request.identify(CurrentChoice()); });
}

void CSerialPortDialog::OnModemTest()
{
    if (!m_request.modemTest) return;
    // A true answer shows kModemFound and false shows kModemNotFound, both in an information box
    // with OK.
    RunHeld([this] {
        // Without an answer the port would not open, and the user has been told why.
        if (std::optional<bool> found = m_request.modemTest(CurrentChoice()))
            ShowMessage(m_program.UserInterface(), m_program.String(*found ? ids::kModemFound : ids::kModemNotFound),
                        mb::kOk | mb::kIconInformation);
    });
}
