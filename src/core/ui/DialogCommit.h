// OK's write in a dialog that writes the database: made while the dialog is still on the
// screen, so that no dialog closes before its change is on the disk (docs/done-points.md).
#pragma once
#include <functional>

class QDialog;

// Runs `commit` under the wait cursor, the dialog taking no input meanwhile: a progress window
// that pumps events must neither let OK run twice nor let Escape close the dialog under the
// write. The caller closes the dialog once this returns.
void CommitBeforeClosing(QDialog& dialog, const std::function<void()>& commit);
