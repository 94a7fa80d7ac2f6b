/*
 * Turns language-file entries and string-table ids into QStrings for dialogs, falling back to
 * English text given by the caller. Also strips mnemonics and trailing punctuation from labels,
 * and builds an OK and Cancel button box wired to accept and reject.
 */
#include "core/ui/DialogTexts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>

#include "core/LanguageFile.h"
#include "database/ProgramServices.h"

QString ProgramText(const IProgramServices& program, StringId id)
{
    return QString::fromStdString(program.String(id));
}

QString DialogText(const CLanguageFile* texts, std::uint32_t dialog, std::uint32_t control, const char* english)
{
    // A null language file and an empty entry both fall back to the English text.
    const std::string text = texts ? texts->DialogText(dialog, control) : std::string();
    return QString::fromStdString(text.empty() ? std::string(english) : text);
}

QString FieldName(const QString& label)
{
    QString name = label;
    // A mnemonic in parentheses, such as "(&F)", is removed whole.
    name.remove(QRegularExpression(QStringLiteral("\\(&[^)]\\)")));
    // Doubled ampersands are parked as \x01 so that the single-& removal keeps them: "A&&B"
    // becomes "A\x01B", then "A&B".
    name.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    name.remove(QLatin1Char('&'));
    name.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    // Trailing whitespace, ASCII and full-width colons and dots are dropped together, in any mix.
    name.remove(QRegularExpression(QStringLiteral("[\\s:\\x{FF1A}.]+$")));
    return name.trimmed();
}

QDialogButtonBox* MakeOkCancel(QDialog* dialog, const CLanguageFile* texts, std::uint32_t dialogId)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(DialogText(texts, dialogId, 1, "OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(DialogText(texts, dialogId, 2, "Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
