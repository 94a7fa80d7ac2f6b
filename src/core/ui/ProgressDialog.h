// The program's modeless progress window: a message line, a bar and Cancel, driven by a long
// operation on the UI thread.
#pragma once
#include <QDialog>
#include <cstdint>

#include "seams/IProgress.h"
#include "seams/StringIds.h"

class CLanguageFile;
class QLabel;
class QProgressBar;

class CProgressDialog : public QDialog, public IProgress {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 408;

    // Shown at once, centred over `parent` (which may be null). Its title and Cancel come from
    // `texts`, read here only, which every caller names (null: English): a window made without
    // them shows an English Cancel under a translated caption. A caption id of 0 (or one the
    // language file lacks) keeps the template's title.
    CProgressDialog(QWidget* parent, StringId captionId, const CLanguageFile* texts);
    ~CProgressDialog() override;

    // The range is kept in 64 bits; a bar wider than Qt's int range is drawn scaled.
    void SetRange(long long lower, long long upper) override;
    void SetStep(long long step) override;
    void StepIt() override;
    void SetPos(long long pos) override;
    void SetMessage(const std::string& text) override;
    void LoadMessage(StringId stringId) override;
    // Lets waiting events run, then answers whether to stop: Cancel was pressed, the user
    // reached for another window's command (a click or key outside this window, which is not
    // delivered, so no other command runs inside the operation), a window was asked to close,
    // or the application is quitting.
    bool CheckCancel() override;
    // The window's title: the upload adds the tester's test count to it.
    std::string GetCaption() const override;
    void SetCaption(const std::string& text) override;

    long long Pos() const { return m_pos; }

protected:
    void reject() override;  // the Cancel button and Escape
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPos();

    QLabel* m_pMessage;
    QProgressBar* m_pBar;
    bool m_bCancel = false;
    bool m_bCommandWaiting = false;
    bool m_bPumping = false;
    long long m_lower = 0;
    long long m_upper = 100;
    long long m_pos = 0;
    long long m_step = 10;
};
