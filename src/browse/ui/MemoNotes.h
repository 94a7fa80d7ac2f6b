// The notes box of the job and the test dialogs. A note is stored as a memo, which cannot hold
// its end mark 0x1A: one typed or pasted is taken out at once and the user told why, so that
// OK never meets it and every other edit of the dialog stays.
#pragma once

class IProgramServices;
class QPlainTextEdit;

void KeepMemoEndMarksOut(QPlainTextEdit* notes, IProgramServices& program);
