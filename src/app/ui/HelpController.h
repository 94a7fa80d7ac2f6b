// The help commands on Qt: Help Topics, Using Help, F1 (the page of the window in use, in the
// main window through its shortcut, in a dialog or the help window through an application-wide
// key watch) and context help (Shift+F1: the pointer becomes a question mark, and the next click
// on a window opens that window's page; Esc leaves without help). Every page opens in the one
// help window, which stays usable while a dialog is open.
#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "app/ui/HelpWindow.h"
#include "seams/IHelpContext.h"

class CLanguageFile;
class QWidget;

class CHelpController : public QObject, public IHelpContext {
    Q_OBJECT
public:
    // `pagePath` answers the path of a help page in the language in use ("" when missing);
    // `texts` the language file; `mainFrame` is the main window.
    CHelpController(std::function<std::string(const std::string&)> pagePath,
                    std::function<const CLanguageFile*()> texts, QWidget* mainFrame);
    ~CHelpController() override;

    void ShowContents();
    void ShowUsingHelp();
    // F1: the page of the active window's focus, or of the window itself.
    void ShowContextPage();
    // The page of a numbered topic (the test sheet's pages); the contents for an unknown one.
    void ShowHelpContext(std::uint32_t context) override;
    // Shift+F1: until the next click or Esc.
    void EnterHelpMode();
    bool InHelpMode() const { return m_helpMode; }

    // The page of the first of the widget and its parents that has one; the main window's
    // page when none has.
    static const char* PageFor(const QWidget* widget);
    CHelpWindow* Window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPage(const char* page);
    void LeaveHelpMode();

    std::function<std::string(const std::string&)> m_pagePath;
    std::function<const CLanguageFile*()> m_texts;
    QPointer<QWidget> m_mainFrame;
    QPointer<CHelpWindow> m_window;
    bool m_helpMode = false;
};
