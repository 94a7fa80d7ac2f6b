// The notes box and the label edits of the job and the test dialogs. A note is stored as a
// memo, which cannot hold its end mark 0x1A, and a label must not carry it either (it is Ctrl+Z,
// which no one means to store): one typed or pasted is taken out at once and the user told why,
// so that OK never meets it and every other edit of the dialog stays.
#pragma once

class IProgramServices;
class QLineEdit;
class QPlainTextEdit;

void KeepMemoEndMarksOut(QPlainTextEdit* notes, IProgramServices& program);
void KeepMemoEndMarksOut(QLineEdit* label, IProgramServices& program);
