// What an identification found, shown read-only: model name, tester ID, serial number, and the
// port and baud rate it answered on.
#pragma once
#include <QDialog>

#include "tester/ITesterWindows.h"

class CLanguageFile;
class QLineEdit;

class CTesterIDDialog : public QDialog {
    Q_OBJECT
public:
    // `texts` gives the dialog's texts (English ones when null).
    CTesterIDDialog(const TesterIdTexts& shown, const CLanguageFile* texts, QWidget* parent = nullptr);

    // The five fields in the order of TesterIdTexts.
    const QList<QLineEdit*>& Fields() const { return m_fields; }

private:
    QList<QLineEdit*> m_fields;
};
