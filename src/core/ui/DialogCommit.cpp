/*
 * Runs a commit callback with the dialog disabled under the wait cursor and restores both
 * afterwards; an empty callback does nothing.
 */
#include "core/ui/DialogCommit.h"

#include <QApplication>
#include <QDialog>

void CommitBeforeClosing(QDialog& dialog, const std::function<void()>& commit)
{
    if (!commit) return;
    dialog.setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    commit();
    QApplication::restoreOverrideCursor();
    dialog.setEnabled(true);
}
