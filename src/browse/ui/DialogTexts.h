// A dialog's texts from the language file, by control id, with the English text when the
// file is missing or lacks it.
#pragma once
#include <QString>
#include <cstdint>

class CLanguageFile;

QString DialogText(const CLanguageFile* texts, std::uint32_t dialog, std::uint32_t control, const char* english);
