/*
 * Builds a read-only form of five labelled fields from TesterIdTexts, in the table's order, with a
 * single OK button that accepts; nothing can be edited or returned.
 */
#include "tester/ui/TesterIDDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/DialogTexts.h"
#include "seams/CommandIds.h"

CTesterIDDialog::CTesterIDDialog(const TesterIdTexts& shown, const CLanguageFile* texts, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("testerIdDialog");
    const std::uint32_t dialog = res::kDialogTesterId;
    setWindowTitle(DialogText(texts, dialog, res::kCaption, "Tester Identification"));
    // Each row pairs a field id, used in its object name, with its label id and English fallback;
    // text refers into `shown`, which outlives the table.
    struct Row {
        ResourceId field;
        ResourceId label;
        const char* english;
        const std::string& text;
    };
    const Row rows[] = {
        {res::kTesterModelField, res::kTesterModelLabel, "Model:", shown.modelName},
        {res::kTesterIdField, res::kTesterIdLabel, "Tester ID:", shown.testerId},
        {res::kTesterSerialField, res::kTesterSerialLabel, "Serial number:", shown.serialNumber},
        {res::kTesterPortField, res::kTesterPortLabel, "Port:", shown.port},
        {res::kTesterBaudField, res::kTesterBaudLabel, "Baud rate:", shown.baud},
    };
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const Row& row : rows) {
        auto* field = new QLineEdit(QString::fromStdString(row.text), this);
        // The object name comes from the field id; for example an id of 1234 gives "field1234", so
        // each field can be found by name.
        field->setObjectName(QString("field%1").arg(row.field));
        field->setReadOnly(true);
        field->setMinimumWidth(220);
        // Appended in row order, so Fields() keeps the order of the table.
        m_fields.append(field);
        form->addRow(new QLabel(DialogText(texts, dialog, row.label, row.english), this), field);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(DialogText(texts, dialog, res::IDOK, "OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
