/*
 * Builds the operator dialog from the known-operator list and the preset name, and on OK checks
 * that the name can be stored in the code page, applies the add-or-remove choice to the list and
 * then runs the caller's commit before closing. The list is changed at OK whether or not a commit
 * is set.
 */
#include "browse/ui/OperatorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "browse/OperatorChange.h"
#include "core/ui/DialogCommit.h"
#include "core/ui/DialogTexts.h"
#include "core/ui/StoredLengthValidator.h"
#include "database/StorableText.h"

COperatorDialog::COperatorDialog(COperatorList& operators, const std::string& name, CodePage cp,
                                 const CLanguageFile* texts, QWidget* parent)
    : QDialog(parent), m_strOperator(name), m_operators(operators), m_codePage(cp)
{
    setObjectName("operatorDialog");
    setWindowTitle(DialogText(texts, kTemplate, 0, "Change Operator"));
    auto* layout = new QVBoxLayout(this);
    m_name = new QComboBox(this);
    m_name->setObjectName("operator");
    m_name->setEditable(true);
    // NoInsert keeps a typed name out of the box's items; the list changes only through
    // ApplyOperatorChoice at OK.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    const std::vector<std::string> known = KnownOperators(m_operators);
    for (const std::string& n : known) m_name->addItem(QString::fromStdString(n));
    const int preset = OperatorPresetIndex(known, m_strOperator);
    // A preset not among the known operators still shows as typed text.
    if (preset >= 0) m_name->setCurrentIndex(preset);
    else m_name->setEditText(QString::fromStdString(m_strOperator));
    // The limit counts stored bytes in the code page, not characters.
    CStoredLengthValidator::Limit(m_name->lineEdit(), kNameLimit, m_codePage);
    auto* label = new QLabel(DialogText(texts, kTemplate, kName, "&Operator:"), this);
    // The label's text goes through FieldName and is kept so a refusal can name the field.
    m_nameField = FieldName(label->text()).toStdString();
    label->setBuddy(m_name);
    m_remove = new QCheckBox(DialogText(texts, kTemplate, kRemove, "&Remove this name from the list"), this);
    m_remove->setObjectName("remove");
    layout->addWidget(label);
    layout->addWidget(m_name);
    layout->addWidget(m_remove);
    layout->addWidget(MakeOkCancel(this, texts, kTemplate));
}

void COperatorDialog::accept()
{
    const std::string name = m_name->currentText().toStdString();
    const NamedText fields[] = {{m_nameField, name}};
    // A refused name keeps the dialog open and leaves the list and m_strOperator unchanged.
    if (RefuseUnstorableFields(fields, m_codePage)) return;
    m_strOperator = name;
    m_bRemoved = ApplyOperatorChoice(m_operators, name, m_remove->isChecked());
    // The commit gets the accepted name, whether the list dropped it and the code page, and runs
    // through CommitBeforeClosing before the dialog closes.
    if (m_commit) CommitBeforeClosing(*this, [this] { m_commit({m_strOperator, m_bRemoved, m_codePage}); });
    QDialog::accept();
}
