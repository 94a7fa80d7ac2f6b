/*
 * Returns a control's text from the language file, or the given English text when there is no file
 * or the file's text is empty.
 */
#include "browse/ui/DialogTexts.h"

#include "app/LanguageFile.h"

QString DialogText(const CLanguageFile* texts, std::uint32_t dialog, std::uint32_t control, const char* english)
{
    const std::string text = texts ? texts->DialogText(dialog, control) : std::string();
    return QString::fromStdString(text.empty() ? std::string(english) : text);
}
