#include "browse/ui/AddJobDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "browse/NoteLines.h"
#include "core/ui/DialogTexts.h"

CAddJobDialog::CAddJobDialog(const JobDialogData& data, std::function<std::string(const std::string&)> chooseCustomer,
                             const CLanguageFile* texts, QWidget* parent)
    : QDialog(parent), m_data(data), m_chooseCustomer(std::move(chooseCustomer))
{
    setObjectName("addJobDialog");
    setWindowTitle(QString::fromStdString(m_data.title));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(QString::fromStdString(m_data.name), this);
    m_name->setObjectName("name");
    m_name->setMaxLength(kNameLimit);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName("notes");
    m_notes->setPlainText(QString::fromStdString(NotesForEdit(m_data.notes)));
    m_notes->setTabChangesFocus(true);
    auto* nameLabel = new QLabel(DialogText(texts, kTemplate, kNameLabel, "Job &name:"), this);
    auto* notesLabel = new QLabel(DialogText(texts, kTemplate, kNotesLabel, "N&otes:"), this);
    nameLabel->setBuddy(m_name);
    notesLabel->setBuddy(m_notes);
    form->addRow(nameLabel, m_name);
    form->addRow(notesLabel, m_notes);
    layout->addLayout(form);

    auto* buttons = MakeOkCancel(this, texts, kTemplate);
    m_customer = buttons->addButton(DialogText(texts, kTemplate, kCustomer, "&Customer..."),
                                    QDialogButtonBox::ActionRole);
    m_customer->setObjectName("customer");
    m_customer->setVisible(!m_data.hideCustomer);
    connect(m_customer, &QPushButton::clicked, this, &CAddJobDialog::OnCustomer);
    layout->addWidget(buttons);
    m_name->setFocus();
}

void CAddJobDialog::OnCustomer()
{
    if (m_chooseCustomer) m_data.customerKey = m_chooseCustomer(m_data.customerKey);
}

void CAddJobDialog::accept()
{
    // No check: an empty name is accepted, as the document expects.
    m_data.name = m_name->text().toStdString();
    m_data.notes = NotesForStore(m_notes->toPlainText().toStdString());
    QDialog::accept();
}
