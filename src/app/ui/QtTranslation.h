// Qt's own texts (file, print and page-setup dialogs, message-box buttons) in the language of
// the language file in use, from the translations Qt installs beside itself.
#pragma once
#include <QTranslator>

#include <memory>

class CQtTranslation {
public:
    // Installs the framework's translation of language `index` (CLanguageLibrary's order),
    // replacing the one installed before; English, or a language Qt has no file for, removes it.
    void Follow(int index);

private:
    std::unique_ptr<QTranslator> m_pTranslator;
    int m_nIndex = 0;
};
