/*
 * Builds the About box as a column of three plain-text labels, then an OK button that accepts the
 * dialog. The caption and the OK text come from the given language file, with the English text
 * passed alongside as the default. The version line, product name and description come from the
 * program's strings and the version passed in.
 */
#include "app/ui/AboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/DialogTexts.h"
#include "database/ProgramGlobals.h"
#include "seams/CommandIds.h"
#include "seams/StringIds.h"

CAboutDlg::CAboutDlg(const ProgramVersion& version, const CLanguageFile* texts, QWidget* parent) : QDialog(parent)
{
    setObjectName("aboutBox");
    setWindowTitle(DialogText(texts, kTemplate, res::kCaption, "About korv"));
    auto* layout = new QVBoxLayout(this);
    const struct {
        ResourceId control;
        const char* objectName;
        std::string text;
    } fields[] = {
        {res::kAboutVersion, "version", AboutVersionLine(theGlobals.String(ids::kAboutVersion), version)},
        {res::kAboutProduct, "product", version.productName},
        {res::kAboutCopyright, "description", theGlobals.String(ids::kAboutDescription)},
    };
    // Each label gets its own object name, so it can be found by name; the control number in the
    // table is not read in this loop.
    for (const auto& field : fields) {
        auto* label = new QLabel(QString::fromStdString(field.text), this);
        label->setObjectName(field.objectName);
        // Plain text, so a string with markup characters shows exactly as written.
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(DialogText(texts, kTemplate, res::IDOK, "OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
