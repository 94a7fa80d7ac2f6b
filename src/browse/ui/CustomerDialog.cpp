/*
 * Builds the customer dialog from an editable name box, filled by CCustomerForm::Open, and ten
 * line edits described by the kFields table. Choosing or typing a name asks the form to find that
 * customer and refreshes the edits from the form's fields, while typing in an edit tells the form
 * a field changed. On OK the shown texts are gathered into a CCustomerRecord, checked against the
 * Customer table's code page, and handed with the name to the form's OnOK, whose answer becomes
 * Key(). Each index i of kFields, m_edits and m_fieldNames refers to the same field.
 */
#include "browse/ui/CustomerDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/DialogCommit.h"
#include "core/ui/DialogTexts.h"
#include "core/ui/StoredLengthValidator.h"
#include "core/TessaraDoc.h"
#include "database/StorableText.h"

namespace {

// The edits in screen order; each limit is the width of its Customer field in stored bytes.
struct FieldControl {
    // Index of the field in a CCustomerRecord.
    std::size_t element;
    std::uint32_t edit;
    // Control id of the label, looked up in the language file.
    std::uint32_t label;
    // Maximum stored bytes for the edit.
    int limit;
    // Empty for the further address lines, which have no English label.
    const char* english;
    const char* objectName;
};
// Row i here becomes row i of the form, m_edits[i] and m_fieldNames[i].
constexpr FieldControl kFields[CCustomerDialog::kFieldCount] = {
    {rec::CusAddress0, 1010, 1021, 32, "&Address:", "address0"},
    {rec::CusAddress1, 1004, 1022, 32, "", "address1"},
    {rec::CusAddress2, 1006, 1023, 32, "", "address2"},
    {rec::CusAddress3, 1007, 1024, 32, "", "address3"},
    {rec::CusAddress4, 1008, 1025, 32, "", "address4"},
    {rec::CusAddress5, 1009, 1026, 32, "", "address5"},
    {rec::CusPhone, 1011, 1027, 24, "&Phone:", "phone"},
    {rec::CusFax, 1012, 1028, 24, "&Fax:", "fax"},
    {rec::CusContact, 1013, 1029, 32, "C&ontact:", "contact"},
    {rec::CusEmail, 1014, 1030, 32, "&E-mail:", "email"},
};
// Stored byte limit of the customer name.
constexpr int kNameLimit = 32;

}  // namespace

CCustomerDialog::CCustomerDialog(const CustomerDialogData& data, CTessaraDoc& doc, const CLanguageFile* texts,
                                 QWidget* parent)
    : QDialog(parent), m_form(doc)
{
    setObjectName("customerDialog");
    setWindowTitle(QString::fromStdString(data.title));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QComboBox(this);
    m_name->setObjectName("name");
    m_name->setEditable(true);
    // Typed names are never added to the list, so it holds only the names the form supplied.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    // Names match whole: a typed beginning must not turn into a stored name.
    m_name->setCompleter(nullptr);
    // The Customer table's code page limits every edit and is kept for the check in accept.
    const CodePage cp = doc.Tables().Get<UCustomer>().GetCodePage();
    m_codePage = cp;
    CStoredLengthValidator::Limit(m_name->lineEdit(), kNameLimit, cp);
    auto* nameLabel = new QLabel(DialogText(texts, kTemplate, kNameLabel, "&Name:"), this);
    m_nameField = FieldName(nameLabel->text()).toStdString();
    nameLabel->setBuddy(m_name);
    form->addRow(nameLabel, m_name);
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldControl& field = kFields[i];
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(field.objectName);
        CStoredLengthValidator::Limit(m_edits[i], field.limit, cp);
        auto* label = new QLabel(DialogText(texts, kTemplate, field.label, field.english), this);
        // The address's further lines are unlabelled: they are named as its first.
        const std::string named = FieldName(label->text()).toStdString();
        // When a label yields an empty name and i > 0, the row takes the previous row's name;
        // address1 gets address0's name, address2 then gets that same name, and so on down to
        // address5.
        m_fieldNames[i] = named.empty() && i > 0 ? m_fieldNames[i - 1] : named;
        label->setBuddy(m_edits[i]);
        form->addRow(label, m_edits[i]);
    }
    layout->addLayout(form);

    auto* buttons = MakeOkCancel(this, texts, kTemplate);
    layout->addWidget(buttons);

    int preset = -1;
    // Open fills the name list and sets preset to the index to select, or leaves it negative when
    // no customer is preset.
    for (const std::string& name : m_form.Open(data.customerKey, preset)) m_name->addItem(QString::fromStdString(name));
    m_name->setCurrentIndex(preset);
    // With nothing selected the edit text is cleared explicitly, so the box opens empty.
    if (preset < 0) m_name->setEditText(QString());
    // Shows the fields the form holds after Open.
    ShowFields();

    // Only the user's own changes count; what the dialog puts in, the form already knows.
    connect(m_name, &QComboBox::activated, this, &CCustomerDialog::OnSelChangeName);
    // textEdited fires only on typing, not on setEditText, so clearing the text above does not
    // trigger a lookup.
    connect(m_name->lineEdit(), &QLineEdit::textEdited, this, &CCustomerDialog::OnEditChangeName);
    // setText in ShowFields does not emit textEdited, so refreshing the edits never reports a
    // field change to the form.
    for (QLineEdit* edit : m_edits) connect(edit, &QLineEdit::textEdited, this, [this] { m_form.OnFieldChange(); });
    m_name->setFocus();
}

QLineEdit* CCustomerDialog::FieldEdit(std::size_t element) const
{
    // Linear search over the ten table rows; an element outside the table, such as the name, gives
    // nullptr.
    for (int i = 0; i < kFieldCount; ++i)
        if (kFields[i].element == element) return m_edits[i];
    return nullptr;
}

void CCustomerDialog::ShowFields()
{
    const CCustomerRecord& fields = m_form.Fields();
    // Every edit is overwritten from the form's record, so edits made before a new name lookup are
    // replaced.
    for (int i = 0; i < kFieldCount; ++i) m_edits[i]->setText(QString::fromStdString(fields[kFields[i].element]));
}

void CCustomerDialog::OnSelChangeName(int index)
{
    // The lookup uses the chosen item's text, not the box's current edit text.
    m_form.FindCustomer(m_name->itemText(index).toStdString());
    ShowFields();
}

void CCustomerDialog::OnEditChangeName(const QString& text)
{
    m_form.FindCustomer(text.toStdString());
    ShowFields();
}

void CCustomerDialog::accept()
{
    // Value-initialized, so elements outside the ten edited ones stay empty.
    CCustomerRecord shown{};
    const std::string name = m_name->currentText().toStdString();
    // The name is checked first, then the fields in screen order.
    std::vector<NamedText> fields = {{m_nameField, name}};
    for (int i = 0; i < kFieldCount; ++i) {
        shown[kFields[i].element] = m_edits[i]->text().toStdString();
        fields.push_back({m_fieldNames[i], shown[kFields[i].element]});
    }
    // A refusal keeps the dialog open and leaves the form and the Customer table as they were.
    if (RefuseUnstorableFields(fields, m_codePage)) return;
    // OnOK receives the name box text and the edits as shown; its answer is what Key() returns.
    CommitBeforeClosing(*this, [&] { m_strKey = m_form.OnOK(name, shown); });
    QDialog::accept();
}
