#include "browse/ui/AddJobDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

#include "browse/NoteLines.h"
#include "core/ui/DialogTexts.h"
#include "core/ui/StoredLengthValidator.h"
#include "database/ProgramServices.h"
#include "database/StorableText.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"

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
    CStoredLengthValidator::Limit(m_name, kNameLimit, m_data.codePage);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName("notes");
    m_notes->setPlainText(QString::fromStdString(NotesForEdit(m_data.notes)));
    m_notes->setPlaceholderText(QString::fromStdString(m_data.unreadableNotes));
    m_notes->setTabChangesFocus(true);
    connect(m_notes, &QPlainTextEdit::textChanged, this, &CAddJobDialog::OnNotesChanged);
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

void CAddJobDialog::OnNotesChanged()
{
    constexpr QChar kMemoEnd(0x1A);
    QString text = m_notes->toPlainText();
    if (!text.contains(kMemoEnd)) return;
    const int cursor = m_notes->textCursor().position();
    const int before = static_cast<int>(text.left(cursor).count(kMemoEnd));
    text.remove(kMemoEnd);
    {
        const QSignalBlocker quiet(m_notes);
        m_notes->setPlainText(text);
    }
    QTextCursor place = m_notes->textCursor();
    place.setPosition(cursor - before);
    m_notes->setTextCursor(place);
    if (IUserInterface* ui = m_program.UserInterface())
        ui->MessageBox(m_program.String(ids::kMemoEndRemoved), "", mb::kOk | mb::kIconExclamation);
}

void CAddJobDialog::OnCustomer()
{
    if (!m_chooseCustomer) return;
    if (std::optional<std::string> key = m_chooseCustomer(m_data.customerKey)) m_data.customerKey = *key;
}

void CAddJobDialog::accept()
{
    // An empty name is accepted, as the document expects; text the database cannot store is not.
    const std::string name = m_name->text().toStdString();
    const std::string notes = NotesForStore(m_notes->toPlainText().toStdString());
    if (RefuseUnstorableTexts(std::vector<std::string>{name, notes}, m_data.codePage)) return;
    m_data.name = name;
    m_data.notes = notes;
    QDialog::accept();
}
