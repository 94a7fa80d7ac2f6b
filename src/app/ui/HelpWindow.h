// The help window: one page of the help at a time in a text browser that follows the pages'
// links, with Contents, Back and Forward. The help controller makes it and says which page.
#pragma once
#include <QWidget>

class CLanguageFile;
class QPushButton;
class QTextBrowser;

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own over `parent`; `texts` gives the caption and the buttons' texts
    // (English without). `contents` is the path of the contents page.
    CHelpWindow(const CLanguageFile* texts, QString contents, QWidget* parent);

    // Shows the page at `path` (a local HTML file).
    void Open(const QString& path);
    QTextBrowser* Browser() const { return m_browser; }

private:
    QString m_contents;
    QTextBrowser* m_browser;
    QPushButton* m_back;
    QPushButton* m_forward;
};
