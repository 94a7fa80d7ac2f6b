// The user-facing seam over Qt: message boxes with the designed flags and answers, the list
// dialog and the system sound.
#pragma once
#include <QMessageBox>

#include "core/LanguageFileSource.h"
#include "seams/IUserInterface.h"

class QWidget;

class CQtUserInterface : public IUserInterface {
public:
    // `parent` centres the boxes; it may be null before the main window exists.
    explicit CQtUserInterface(QWidget* parent = nullptr) : m_pParent(parent) {}
    void SetParent(QWidget* parent) { m_pParent = parent; }
    // Where the list dialog's texts come from (unset: English).
    void SetTexts(LanguageFileSource texts) { m_texts = std::move(texts); }

    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
    void ShowList(const std::string& caption, const std::vector<std::string>& lines) override;
    void Beep(unsigned sound) override;

    // The Qt buttons and icon for mb flags, and the answer for a pressed button; exposed so
    // the window test can check the table without a box.
    static QMessageBox::StandardButtons ButtonsFor(unsigned flags);
    static QMessageBox::Icon IconFor(unsigned flags);
    static int AnswerFor(QMessageBox::StandardButton pressed, unsigned flags);

private:
    QWidget* m_pParent;
    LanguageFileSource m_texts;
};
