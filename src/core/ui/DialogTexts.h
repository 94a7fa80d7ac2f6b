// A dialog's texts from the language file, by control id, with the English text when the
// file is missing or lacks it.
#pragma once
#include <QString>
#include <cstdint>

#include "seams/StringIds.h"

class CLanguageFile;
class IProgramServices;
class QDialog;
class QDialogButtonBox;

QString DialogText(const CLanguageFile* texts, std::uint32_t dialog, std::uint32_t control, const char* english);

// A text of the program's string table, for a window.
QString ProgramText(const IProgramServices& program, StringId id);

// A field's name as its label shows it, for a message: without the mnemonic mark ("&From:",
// "始点(&F):") and without the colon or dots after it ("From", "始点").
QString FieldName(const QString& label);

// The dialog's OK (control 1) and Cancel (control 2) buttons with their texts, answering
// accept and reject.
QDialogButtonBox* MakeOkCancel(QDialog* dialog, const CLanguageFile* texts, std::uint32_t dialogId);
