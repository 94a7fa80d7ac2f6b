#include "core/ui/StoredLengthValidator.h"

#include <QLineEdit>

CStoredLengthValidator::CStoredLengthValidator(int maxBytes, CodePage cp, QObject* parent)
    : QValidator(parent), m_maxBytes(static_cast<std::size_t>(maxBytes)), m_cp(cp)
{
}

QValidator::State CStoredLengthValidator::validate(QString& input, int&) const
{
    // Refused rather than cut: an edit in the middle of the text never drops its end.
    return StoredLength(input.toStdString(), m_cp) <= m_maxBytes ? Acceptable : Invalid;
}

void CStoredLengthValidator::Limit(QLineEdit* edit, int maxBytes, CodePage cp)
{
    // A character takes at least one byte: the limit in characters can never be the tighter.
    edit->setMaxLength(maxBytes);
    edit->setValidator(new CStoredLengthValidator(maxBytes, cp, edit));
}
