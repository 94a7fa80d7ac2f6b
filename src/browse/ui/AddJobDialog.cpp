/*
 * Builds the job dialog's name and notes edits and its customer button, then on OK checks the
 * texts against the code page, stores them in the dialog's copy of the data and runs the commit
 * callback before closing. The customer button changes only the customer key in that copy, and
 * accept fills in the name and notes, so Data() after OK carries all three. The field names used
 * in a refusal are taken from the labels, so they follow the language file.
 */
#include "browse/ui/AddJobDialog.h"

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

CAddJobDialog::CAddJobDialog(IProgramServices& program, const JobDialogData& data, ChooseCustomerFn chooseCustomer,
                             const CLanguageFile* texts, QWidget* parent)
    : QDialog(parent), m_program(program), m_data(data), m_chooseCustomer(std::move(chooseCustomer))
{
    setObjectName("addJobDialog");
    setWindowTitle(QString::fromStdString(m_data.title));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(QString::fromStdString(m_data.name), this);
    m_name->setObjectName("name");
    // The limit counts bytes in the data's code page, not characters, matching the stored width.
    CStoredLengthValidator::Limit(m_name, kNameLimit, m_data.codePage);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName("notes");
    // The notes go through NotesForEdit here and back through NotesForStore in accept; the two
    // conversions must stay paired.
    m_notes->setPlainText(QString::fromStdString(NotesForEdit(m_data.notes)));
    // Qt shows a placeholder only while the edit is empty.
    m_notes->setPlaceholderText(QString::fromStdString(m_data.unreadableNotes));
    // Tab moves the focus instead of typing a tab into the notes.
    m_notes->setTabChangesFocus(true);
    KeepMemoEndMarksOut(m_notes, m_program);
    auto* nameLabel = new QLabel(DialogText(texts, kTemplate, kNameLabel, "Job &name:"), this);
    auto* notesLabel = new QLabel(DialogText(texts, kTemplate, kNotesLabel, "N&otes:"), this);
    // Taken from the label as displayed, so a translated label names the field in a refusal.
    m_nameField = FieldName(nameLabel->text()).toStdString();
    m_notesField = FieldName(notesLabel->text()).toStdString();
    nameLabel->setBuddy(m_name);
    notesLabel->setBuddy(m_notes);
    form->addRow(nameLabel, m_name);
    form->addRow(notesLabel, m_notes);
    layout->addLayout(form);

    auto* buttons = MakeOkCancel(this, texts, kTemplate);
    m_customer = buttons->addButton(DialogText(texts, kTemplate, kCustomer, "&Customer..."),
                                    QDialogButtonBox::ActionRole);
    m_customer->setObjectName("customer");
    // Hiding the button does not disconnect OnCustomer, which can still be called directly.
    m_customer->setVisible(!m_data.hideCustomer);
    connect(m_customer, &QPushButton::clicked, this, &CAddJobDialog::OnCustomer);
    layout->addWidget(buttons);
    m_name->setFocus();
}

void CAddJobDialog::OnCustomer()
{
    if (!m_chooseCustomer) return;
    // A cancelled customer dialog (nullopt) keeps the old key; "" clears the customer.
    if (std::optional<std::string> key = m_chooseCustomer(m_data.customerKey)) m_data.customerKey = *key;
}

void CAddJobDialog::accept()
{
    // An empty name is accepted, as the document expects; text the database cannot store is not.
    const std::string name = m_name->text().toStdString();
    const std::string notes = NotesForStore(m_notes->toPlainText().toStdString());
    const NamedText fields[] = {{m_nameField, name}, {m_notesField, notes}};
    // A refusal returns with the dialog open, its edits untouched and Data() unchanged.
    if (RefuseUnstorableFields(fields, m_data.codePage)) return;
    m_data.name = name;
    m_data.notes = notes;
    // The commit runs while the dialog is still open; without a commit OK only closes.
    if (m_commit) CommitBeforeClosing(*this, [this] { m_commit(m_data); });
    QDialog::accept();
}
