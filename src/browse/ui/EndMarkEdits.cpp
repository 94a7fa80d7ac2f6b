/*
 * Strips the end mark from a notes box or label edit as soon as it appears, whether typed or
 * pasted. A textChanged handler is hooked to the widget for this. TakeMarksOut removes the marks
 * and moves the cursor back, and the widget is refilled with the cleaned text. Tell then shows a
 * warning, but only when a user interface is present.
 */
#include "browse/ui/EndMarkEdits.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include "database/ProgramServices.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

namespace {

constexpr QChar kMemoEnd(0x1A);

// Takes the marks out of `text`; the cursor moves back by those before it, so that the typing
// goes on where it was. False when there was none.
bool TakeMarksOut(QString& text, int& cursor)
{
    if (!text.contains(kMemoEnd)) return false;
    // Only marks before the cursor shift it: in "ab", mark, "c", mark with the cursor at 4, one
    // mark lies before it, so the cursor becomes 3, right after "c" in "abc".
    cursor -= static_cast<int>(text.left(cursor).count(kMemoEnd));
    text.remove(kMemoEnd);
    return true;
}

void Tell(IProgramServices& program, StringId why)
{
    // With no user interface the mark is still removed; only the message is skipped.
    if (IUserInterface* ui = program.UserInterface()) ui->MessageBox(program.String(why), "", mb::kOk | mb::kIconExclamation);
}

}  // namespace

void KeepMemoEndMarksOut(QPlainTextEdit* notes, IProgramServices& program)
{
    QObject::connect(notes, &QPlainTextEdit::textChanged, notes, [notes, &program] {
        QString text = notes->toPlainText();
        int cursor = notes->textCursor().position();
        if (!TakeMarksOut(text, cursor)) return;
        {
            // Keeps the replacement from emitting textChanged into this handler again; the blocker
            // ends before the cursor is placed.
            const QSignalBlocker quiet(notes);
            notes->setPlainText(text);
        }
        // setPlainText moves the cursor, so the saved position is put back afterwards.
        QTextCursor place = notes->textCursor();
        place.setPosition(cursor);
        notes->setTextCursor(place);
        Tell(program, ids::kMemoEndRemoved);
    });
}

void KeepMemoEndMarksOut(QLineEdit* label, IProgramServices& program)
{
    QObject::connect(label, &QLineEdit::textChanged, label, [label, &program] {
        QString text = label->text();
        int cursor = label->cursorPosition();
        if (!TakeMarksOut(text, cursor)) return;
        // setText raises textChanged again, with no blocker; that second pass finds no marks and
        // returns at once.
        label->setText(text);
        label->setCursorPosition(cursor);
        Tell(program, ids::kLabelEndRemoved);
    });
}
