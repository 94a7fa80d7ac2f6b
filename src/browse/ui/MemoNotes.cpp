/*
 * Watches a notes box and, as soon as its text contains the memo end mark, removes every such
 * mark, puts the cursor back where the typing was, and shows the user a warning. The single
 * function only installs a textChanged handler; the box owns that connection.
 */
#include "browse/ui/MemoNotes.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include "database/ProgramServices.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

void KeepMemoEndMarksOut(QPlainTextEdit* notes, IProgramServices& program)
{
    QObject::connect(notes, &QPlainTextEdit::textChanged, notes, [notes, &program] {
        constexpr QChar kMemoEnd(0x1A);
        QString text = notes->toPlainText();
        if (!text.contains(kMemoEnd)) return;
        // The typing goes on where it was, less the marks taken out before it.
        const int cursor = notes->textCursor().position();
        // Only marks before the cursor shift it: with the text "a", mark, "b" and the cursor at 3,
        // one mark precedes it, so the cursor goes to 2, the end of "ab".
        const int before = static_cast<int>(text.left(cursor).count(kMemoEnd));
        text.remove(kMemoEnd);
        {
            // setPlainText emits textChanged; blocking it keeps this handler and other listeners
            // from running on the rewrite.
            const QSignalBlocker quiet(notes);
            notes->setPlainText(text);
        }
        QTextCursor place = notes->textCursor();
        place.setPosition(cursor - before);
        notes->setTextCursor(place);
        // With no user interface available, the marks are still removed but no message is shown.
        if (IUserInterface* ui = program.UserInterface())
            ui->MessageBox(program.String(ids::kMemoEndRemoved), "", mb::kOk | mb::kIconExclamation);
    });
}
