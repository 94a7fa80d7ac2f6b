// Limits what can be typed into an edit by the bytes the text takes once stored in the
// database's code page, as its field counts them: a 17th two-byte character of a cp932 name
// cannot be typed into a 32-byte field, nor a 33rd one-byte character. Characters the code
// page cannot hold count one byte each (the dialog refuses them when it closes).
#pragma once
#include <QValidator>

#include "platform/CodePage.h"

class QLineEdit;

class CStoredLengthValidator : public QValidator {
    Q_OBJECT
public:
    CStoredLengthValidator(int maxBytes, CodePage cp, QObject* parent);
    State validate(QString& input, int& pos) const override;

    // Gives the edit a validator of `maxBytes` in `cp`, in place of a limit in characters.
    static void Limit(QLineEdit* edit, int maxBytes, CodePage cp);

private:
    std::size_t m_maxBytes;
    CodePage m_cp;
};
