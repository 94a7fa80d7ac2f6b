// The serial port dialog: the port and the baud rate to talk to a tester at, chosen from the
// serial driver's lists (each port shown with its device and adapter), with the saved texts
// preselected; Identify and Modem Test act on the current choice without closing the dialog.
// The caller applies the choice after OK.
#pragma once
#include <QDialog>

#include "tester/ITesterWindows.h"

class CLanguageFile;
class IProgramServices;
class QComboBox;
class QPushButton;

class CSerialPortDialog : public QDialog {
    Q_OBJECT
public:
    // `texts` gives the dialog's texts (English ones when null); `program` is told the modem
    // test's answer.
    CSerialPortDialog(IProgramServices& program, const PortDialogRequest& request, const CLanguageFile* texts,
                      QWidget* parent = nullptr);

    // The baud combo's text and the chosen port's COM text (both empty for an empty combo),
    // as OK takes them.
    PortChoice CurrentChoice() const;

    QComboBox* PortCombo() const { return m_port; }
    QComboBox* BaudCombo() const { return m_baud; }
    QPushButton* IdentifyButton() const { return m_identify; }
    QPushButton* ModemTestButton() const { return m_modemTest; }

private:
    // Runs one of the buttons' actions with the buttons held, so that a click meanwhile
    // cannot start another exchange on the line.
    template <typename Action>
    void RunHeld(Action action);
    void OnIdentify();
    void OnModemTest();

    IProgramServices& m_program;
    PortDialogRequest m_request;
    QComboBox* m_port;
    QComboBox* m_baud;
    QPushButton* m_identify;
    QPushButton* m_modemTest;
    QList<QPushButton*> m_buttons;
};
