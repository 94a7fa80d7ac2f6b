/*
 * Keeps at most one framework translator installed, swapping it when the language index changes.
 */
#include "app/ui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "core/LanguageLibrary.h"

void CQtTranslation::Follow(int index)
{
    // Returns early only when this index is already in effect, either with its translator
    // installed or as index 0; a repeated index whose load failed is tried again.
    if (index == m_nIndex && (m_pTranslator || index == 0)) return;
    if (m_pTranslator) QCoreApplication::removeTranslator(m_pTranslator.get());
    m_pTranslator.reset();
    m_nIndex = index;
    // Index 0 and out-of-range indices leave no translator installed.
    if (index <= 0 || index >= CLanguageLibrary::kLanguageCount) return;
    auto translator = std::make_unique<QTranslator>();
    const QString name = QStringLiteral("qtbase_") + QString::fromLatin1(CLanguageLibrary::kLanguageCodes[index]);
    // On a failed load the translator is dropped and nothing stays installed.
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
    QCoreApplication::installTranslator(translator.get());
    m_pTranslator = std::move(translator);
}
