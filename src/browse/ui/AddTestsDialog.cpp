/*
 * Builds the test dialog's From, To and notes rows from one table, keeping each label's displayed
 * text as that field's name for a refusal. accept checks the three texts against the code page and
 * only then copies them into the dialog's data and runs the commit callback before closing. The OK
 * button is held in m_ok so the change handlers can enable or disable it.
 */
#include "browse/ui/AddTestsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "browse/NoteLines.h"
#include "browse/ui/EndMarkEdits.h"
#include "core/ui/DialogCommit.h"
#include "core/ui/DialogTexts.h"
#include "core/ui/StoredLengthValidator.h"
#include "database/StorableText.h"

CAddTestsDialog::CAddTestsDialog(IProgramServices& program, const TestDialogData& data, const CLanguageFile* texts,
                                 QWidget* parent)
    : QDialog(parent), m_data(data)
{
    setObjectName("addTestsDialog");
    setWindowTitle(QString::fromStdString(m_data.title));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_from = new QLineEdit(QString::fromStdString(m_data.from), this);
    m_to = new QLineEdit(QString::fromStdString(m_data.to), this);
    m_notes = new QPlainTextEdit(this);
    m_notes->setPlainText(QString::fromStdString(NotesForEdit(m_data.notes)));
    m_notes->setPlaceholderText(QString::fromStdString(m_data.unreadableNotes));
    m_notes->setTabChangesFocus(true);
    m_from->setObjectName("from");
    m_to->setObjectName("to");
    m_notes->setObjectName("notes");
    // Both label edits are limited in stored bytes of the data's code page, not in characters.
    CStoredLengthValidator::Limit(m_from, kLabelLimit, m_data.codePage);
    CStoredLengthValidator::Limit(m_to, kLabelLimit, m_data.codePage);
    // The row order fixes the indices: m_fields[0], [1] and [2] are From, To and the notes, and
    // accept builds its checked fields in the same order.
    const struct {
        std::uint32_t id;
        const char* english;
        QWidget* buddy;
    } rows[] = {{kFromLabel, "&From:", m_from}, {kToLabel, "&To:", m_to}, {kNotesLabel, "N&otes:", m_notes}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        auto* label = new QLabel(DialogText(texts, kTemplate, rows[i].id, rows[i].english), this);
        label->setBuddy(rows[i].buddy);
        form->addRow(label, rows[i].buddy);
        // The name comes from the label as displayed, so a translated label names the field in a
        // refusal.
        m_fields[i] = FieldName(label->text()).toStdString();
    }
    layout->addLayout(form);

    auto* buttons = MakeOkCancel(this, texts, kTemplate);
    // Kept so the change handlers can switch OK on and off.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);

    // Connected after the preset texts went in: OK waits for the user's first change.
    m_ok->setEnabled(false);
    connect(m_from, &QLineEdit::textChanged, this, &CAddTestsDialog::OnChangeFrom);
    connect(m_to, &QLineEdit::textChanged, this, &CAddTestsDialog::OnChangeTo);
    connect(m_notes, &QPlainTextEdit::textChanged, this, &CAddTestsDialog::OnChangeNotes);
    // Both label edits and the notes take the same end-mark handling.
    for (QLineEdit* label : {m_from, m_to}) KeepMemoEndMarksOut(label, program);
    KeepMemoEndMarksOut(m_notes, program);
    m_from->setFocus();
}

// Typing "A" into an empty From enables OK; deleting it again disables OK until the next change of
// To or the notes.
void CAddTestsDialog::OnChangeFrom() { m_ok->setEnabled(!m_from->text().isEmpty()); }

// Enables OK whatever From holds, even when it is empty.
void CAddTestsDialog::OnChangeTo() { m_ok->setEnabled(true); }

void CAddTestsDialog::OnChangeNotes() { m_ok->setEnabled(true); }

void CAddTestsDialog::accept()
{
    // The notes are converted by NotesForStore before the check, so the checked text is exactly
    // what is stored.
    const NamedText fields[] = {{m_fields[0], m_from->text().toStdString()},
                                {m_fields[1], m_to->text().toStdString()},
                                {m_fields[2], NotesForStore(m_notes->toPlainText().toStdString())}};
    // A refusal returns with the dialog open and the data unchanged.
    if (RefuseUnstorableFields(fields, m_data.codePage)) return;
    // Copied from the checked array, so the stored texts are the ones that passed the check.
    m_data.from = fields[0].text;
    m_data.to = fields[1].text;
    m_data.notes = fields[2].text;
    // The commit runs while the dialog is still open; without a commit OK only closes.
    if (m_commit) CommitBeforeClosing(*this, [this] { m_commit(m_data); });
    QDialog::accept();
}
