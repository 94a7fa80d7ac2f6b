// Message boxes: each mb button set and icon shows the right Qt box, and the pressed button
// comes back as the designed answer. A timer answers the box as a user would.
#include "app/ui/QtUserInterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/QtApp.h"

namespace {

using SB = QMessageBox::StandardButton;

struct Seen {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    SB defaultButton = SB::NoButton;
    QString title;
};

// Once the modal box is up, records what it shows and presses `press` (NoButton: Escape).
void AnswerNextBox(SB press, Seen& seen)
{
    // The zero-delay timer fires only once the modal box's own event loop runs, because MessageBox
    // blocks until answered; queuing it before the call is what lets the test answer the box.
    QTimer::singleShot(0, [press, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        // A box with no default button gives NoButton here, so the row's expected default can
        // still be compared.
        seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : SB::NoButton;
        seen.title = box->windowTitle();
        // NoButton stands for Escape: rejecting the box is what Escape does, and the rows
        // EscapeIsCancel and EscapeOnOkIsOk expect Cancel and Ok from it.
        if (press == SB::NoButton)
            box->reject();
        else
            box->button(press)->click();
    });
}

// One flag combination, what the box must show for it, the button pressed, and the answer
// MessageBox must return.
struct Row {
    const char* name;
    unsigned flags;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    SB defaultButton;
    SB press;
    int answer;
};

// In YesNoCancelSecondDefault, kDefButton2 makes No, the second of Yes, No and Cancel, the
// default, while Yes is pressed, so the answer is kIdYes.
const Row kRows[] = {
    {"OkInformation", mb::kOk | mb::kIconInformation, SB::Ok, QMessageBox::Information, SB::Ok, SB::Ok, mb::kIdOk},
    {"OkCancelCancelled", mb::kOkCancel, SB::Ok | SB::Cancel, QMessageBox::NoIcon, SB::Ok, SB::Cancel, mb::kIdCancel},
    {"AbortRetryIgnoreStop", mb::kAbortRetryIgnore | mb::kIconStop, SB::Abort | SB::Retry | SB::Ignore,
     QMessageBox::Critical, SB::Abort, SB::Retry, mb::kIdRetry},
    {"YesNoCancelSecondDefault", mb::kYesNoCancel | mb::kIconExclamation | mb::kDefButton2,
     SB::Yes | SB::No | SB::Cancel, QMessageBox::Warning, SB::No, SB::Yes, mb::kIdYes},
    {"YesNoQuestionNo", mb::kYesNo | mb::kIconQuestion, SB::Yes | SB::No, QMessageBox::Question, SB::Yes, SB::No,
     mb::kIdNo},
    {"RetryCancelRetry", mb::kRetryCancel | mb::kIconExclamation, SB::Retry | SB::Cancel, QMessageBox::Warning,
     SB::Retry, SB::Retry, mb::kIdRetry},
    {"EscapeIsCancel", mb::kYesNoCancel, SB::Yes | SB::No | SB::Cancel, QMessageBox::NoIcon, SB::Yes, SB::NoButton,
     mb::kIdCancel},
    {"EscapeOnOkIsOk", mb::kOk, SB::Ok, QMessageBox::NoIcon, SB::Ok, SB::NoButton, mb::kIdOk},
};

// Each row needs a QApplication before a box can be shown.
class MessageBoxMapping : public testing::TestWithParam<Row> {
protected:
    void SetUp() override { EnsureQtApp(); }
};

TEST_P(MessageBoxMapping, ShowsTheButtonsAndReturnsTheAnswer)
{
    const Row& row = GetParam();
    CQtUserInterface ui;
    Seen seen;
    AnswerNextBox(row.press, seen);
    EXPECT_EQ(ui.MessageBox("Delete the job?", "Jobs", row.flags), row.answer);
    EXPECT_EQ(seen.buttons, row.buttons);
    EXPECT_EQ(seen.icon, row.icon);
    EXPECT_EQ(seen.defaultButton, row.defaultButton);
    EXPECT_EQ(seen.title, "Jobs");
}

// The row's name becomes the test's name, so a failure names its flags.
INSTANTIATE_TEST_SUITE_P(Flags, MessageBoxMapping, testing::ValuesIn(kRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(MessageBoxCaption, EmptyCaptionIsTheProgramsTitleNotTheExecutablesName)
{
    EnsureQtApp();
    // The lower-case application name makes the expected "KORV" show that the title does not come
    // from it.
    QCoreApplication::setApplicationName("korv");
    CQtUserInterface ui;
    Seen seen;
    AnswerNextBox(SB::Ok, seen);
    ui.MessageBox("text", "", mb::kOk);
    EXPECT_EQ(seen.title, "KORV");
}

TEST(ListDialog, ShowsEveryLine)
{
    EnsureQtApp();
    CQtUserInterface ui;
    QStringList shown;
    // Within this lambda a failed ASSERT only leaves the lambda; the dialog is then left open and
    // ShowList does not return.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        auto* list = dialog->findChild<QListWidget*>("lines");
        ASSERT_TRUE(list);
        for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
        qobject_cast<QDialog*>(dialog)->accept();
    });
    // ShowList blocks until the timer accepts the dialog, so the shown lines are filled in by the
    // time of the comparison.
    ui.ShowList("Errors", {"Table 120", "TessaraDoc 88"});
    EXPECT_EQ(shown, (QStringList{"Table 120", "TessaraDoc 88"}));
}

}  // namespace
