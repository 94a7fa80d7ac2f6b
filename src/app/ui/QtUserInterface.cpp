/*
 * Maps mb flag words onto QMessageBox. The button bits pick a row of kButtonSets, the icon bits
 * pick a Qt icon, and kDefButton2 picks the default button. The pressed standard button is turned
 * back into an mb answer id through kAnswers. ShowList shares the caption rule: an empty caption
 * becomes kProgramTitle.
 */
#include "app/ui/QtUserInterface.h"

#include "core/ui/ListDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/ProgramTitle.h"

namespace {

using SB = QMessageBox::StandardButton;

// One row per button set of mb: the buttons in the order they are shown.
struct ButtonSet {
    // The value of the flags under mb::kButtonMask that selects this set.
    unsigned flag;
    std::initializer_list<SB> buttons;
};
const ButtonSet kButtonSets[] = {
    {mb::kOk, {SB::Ok}},
    {mb::kOkCancel, {SB::Ok, SB::Cancel}},
    {mb::kAbortRetryIgnore, {SB::Abort, SB::Retry, SB::Ignore}},
    {mb::kYesNoCancel, {SB::Yes, SB::No, SB::Cancel}},
    {mb::kYesNo, {SB::Yes, SB::No}},
    {mb::kRetryCancel, {SB::Retry, SB::Cancel}},
};

// Compares only the bits under kButtonMask, so icon and default-button bits never change the
// chosen set.
const ButtonSet& SetFor(unsigned flags)
{
    for (const ButtonSet& set : kButtonSets)
        if (set.flag == (flags & mb::kButtonMask)) return set;
    return kButtonSets[0];  // an unknown set shows OK, so the user can always answer
}

struct Answer {
    SB button;
    int id;
};
// Covers every button that appears in kButtonSets. NoButton is absent, so it takes the
// closed-without-a-button path in AnswerFor.
const Answer kAnswers[] = {
    {SB::Ok, mb::kIdOk},         {SB::Cancel, mb::kIdCancel}, {SB::Abort, mb::kIdAbort},
    {SB::Retry, mb::kIdRetry},   {SB::Ignore, mb::kIdIgnore}, {SB::Yes, mb::kIdYes},
    {SB::No, mb::kIdNo},
};

QString Caption(const std::string& caption)
{
    return QString::fromStdString(caption.empty() ? std::string(kProgramTitle) : caption);
}

}  // namespace

QMessageBox::StandardButtons CQtUserInterface::ButtonsFor(unsigned flags)
{
    QMessageBox::StandardButtons buttons;
    for (SB b : SetFor(flags).buttons) buttons |= b;
    return buttons;
}

QMessageBox::Icon CQtUserInterface::IconFor(unsigned flags)
{
    switch (flags & mb::kIconMask) {
    case mb::kIconStop: return QMessageBox::Critical;
    case mb::kIconQuestion: return QMessageBox::Question;
    case mb::kIconExclamation: return QMessageBox::Warning;
    case mb::kIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int CQtUserInterface::AnswerFor(QMessageBox::StandardButton pressed, unsigned flags)
{
    for (const Answer& a : kAnswers)
        if (a.button == pressed) return a.id;
    // Closed without a button: the box's Cancel when it has one, else its only OK, else the
    // last button (No, Ignore), the answer that changes nothing.
    const ButtonSet& set = SetFor(flags);
    for (SB b : set.buttons)
        if (b == SB::Cancel) return mb::kIdCancel;
    // The recursion ends after one step, since every set's last button is in kAnswers. Example:
    // kYesNo closed without a button has no Cancel, so its last button No gives mb::kIdNo.
    return AnswerFor(*(set.buttons.end() - 1), flags);
}

int CQtUserInterface::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    QMessageBox box(IconFor(flags), Caption(caption), QString::fromStdString(text), ButtonsFor(flags), m_pParent);
    const ButtonSet& set = SetFor(flags);
    // Example: kYesNoCancel with kDefButton2 makes No the default. With kOk the flag is ignored,
    // because the set has only one button.
    std::size_t defaultIndex = (flags & mb::kDefButton2) && set.buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(*(set.buttons.begin() + defaultIndex));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // A null clickedButton becomes NoButton, which AnswerFor treats as a box closed without a
    // button.
    SB pressed = clicked ? box.standardButton(clicked) : SB::NoButton;
    return AnswerFor(pressed, flags);
}

void CQtUserInterface::ShowList(const std::string& caption, const std::vector<std::string>& lines)
{
    // When no text source is set, null texts are passed, giving the dialog's English texts.
    CListDialog dialog(m_texts ? m_texts() : nullptr, m_pParent);
    dialog.SetTitle(Caption(caption).toStdString());
    for (const std::string& line : lines) dialog.AddLine(line);
    dialog.exec();
}

void CQtUserInterface::Beep(unsigned) { QApplication::beep(); }
