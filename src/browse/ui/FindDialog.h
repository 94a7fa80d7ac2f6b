// The program's one find dialog, modeless: the text, match case and the direction, and Find
// Next, which the pane that opened it last carries out. Opened again from either pane, the
// dialog that is open comes up and searches there. It starts with the options the last find
// used.
#pragma once
#include <functional>
#include <string>

#include <QDialog>
#include <QPointer>

class CLanguageFile;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CFindDialog : public QDialog {
    Q_OBJECT
public:
    using FindNextFn = std::function<void(const std::string& text, bool down, bool matchCase)>;

    // Shows the dialog for `owner` with the proposed text, or brings up the open one (its text
    // kept) and hands its Find Next to `owner`. `texts` may be null (English).
    static CFindDialog* Open(QWidget* owner, const std::string& proposed, FindNextFn findNext,
                             const CLanguageFile* texts);
    // The open dialog, or null.
    static CFindDialog* Current();

    static constexpr unsigned kTemplate = 1540;
    enum Control : unsigned { kFindWhat = 1088, kText = 1152, kMatchCase = 1041, kDirection = 1072, kUp = 1056, kDown = 1057 };

private:
    CFindDialog(const std::string& proposed, const CLanguageFile* texts, QWidget* parent);
    void FindNext();
    void done(int result) override;

    QPointer<QWidget> m_owner;  // the pane searching; the dialog does nothing once it is gone
    FindNextFn m_findNext;
    QLineEdit* m_text;
    QCheckBox* m_matchCase;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QPushButton* m_findButton;
};
