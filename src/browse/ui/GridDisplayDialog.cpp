/*
 * Edits a private copy of a GridDisplay. The two check boxes write grid lines and column headers
 * straight into the copy. The colour buttons are built from the kColourRows table; each opens a
 * colour picker and stores the chosen colour as a name string in its member, through a pointer to
 * member. ShowColours repaints every button's swatch after each change. RunGridDisplayDialog runs
 * the dialog modally and returns the copy and the save-as-default choice only on OK.
 */
#include "browse/ui/GridDisplayDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/DialogTexts.h"

namespace {
// One colour button: its text id, the English fallback caption and the GridDisplay member it
// edits.
struct ColourRow {
    std::uint32_t control;
    const char* english;
    std::string GridDisplay::*member;
};
// Row i drives m_colours[i], so the table and that array must keep the same order and size.
constexpr ColourRow kColourRows[] = {
    {CGridDisplayDialog::kBackground, "&Background...", &GridDisplay::background},
    {CGridDisplayDialog::kText, "&Text...", &GridDisplay::text},
    {CGridDisplayDialog::kLines, "&Lines...", &GridDisplay::lines},
};
}  // namespace

CGridDisplayDialog::CGridDisplayDialog(const GridDisplay& display, const CLanguageFile* texts, QWidget* parent)
    : QDialog(parent), m_display(display)
{
    setObjectName("gridDisplayDialog");
    setWindowTitle(DialogText(texts, kTemplate, 0, "Display Properties"));
    auto* layout = new QVBoxLayout(this);
    m_gridLines = new QCheckBox(DialogText(texts, kTemplate, kGridLines, "Grid &lines"), this);
    m_gridLines->setObjectName("gridLines");
    m_gridLines->setChecked(display.gridLines);
    m_headers = new QCheckBox(DialogText(texts, kTemplate, kHeaders, "Column &headers"), this);
    m_headers->setObjectName("headers");
    m_headers->setChecked(display.columnHeaders);
    layout->addWidget(m_gridLines);
    layout->addWidget(m_headers);
    for (std::size_t i = 0; i < std::size(kColourRows); ++i) {
        const ColourRow& row = kColourRows[i];
        m_colours[i] = new QPushButton(DialogText(texts, kTemplate, row.control, row.english), this);
        // The name carries the control id, so Background's button is "colour1003".
        m_colours[i]->setObjectName(QStringLiteral("colour%1").arg(row.control));
        // The control id is captured by value; the button passes it on to Pick.
        connect(m_colours[i], &QPushButton::clicked, this, [this, control = row.control] { Pick(control); });
        layout->addWidget(m_colours[i]);
    }
    m_saveDefault = new QCheckBox(DialogText(texts, kTemplate, kSaveDefault, "&Save as default"), this);
    m_saveDefault->setObjectName("saveDefault");
    layout->addWidget(m_saveDefault);
    layout->addWidget(MakeOkCancel(this, texts, kTemplate));
    connect(m_gridLines, &QCheckBox::toggled, this, [this](bool on) { m_display.gridLines = on; });
    connect(m_headers, &QCheckBox::toggled, this, [this](bool on) { m_display.columnHeaders = on; });
    // Shows the colours of the display passed in before any is picked.
    ShowColours();
}

bool CGridDisplayDialog::SaveAsDefault() const { return m_saveDefault->isChecked(); }

void CGridDisplayDialog::SetColour(std::uint32_t control, const QString& colour)
{
    for (const ColourRow& row : kColourRows)
        if (row.control == control) m_display.*row.member = QColor(colour).name().toStdString();
    ShowColours();
}

void CGridDisplayDialog::Pick(std::uint32_t control)
{
    for (const ColourRow& row : kColourRows) {
        if (row.control != control) continue;
        // The picker opens on the stored colour. Cancelling returns an invalid colour, which
        // leaves the copy as it was.
        const QColor chosen = QColorDialog::getColor(QColor(QString::fromStdString(m_display.*row.member)), this);
        if (chosen.isValid()) SetColour(control, chosen.name());
    }
}

void CGridDisplayDialog::ShowColours()
{
    // Each button shows its colour as a swatch.
    for (std::size_t i = 0; i < std::size(kColourRows); ++i) {
        // A 16 by 16 pixel square filled with the stored colour.
        QPixmap swatch(16, 16);
        swatch.fill(QColor(QString::fromStdString(m_display.*kColourRows[i].member)));
        m_colours[i]->setIcon(QIcon(swatch));
    }
}

std::optional<std::pair<GridDisplay, bool>> RunGridDisplayDialog(const GridDisplay& display, const CLanguageFile* texts,
                                                                 QWidget* parent)
{
    // Parented to the top-level window of `parent`; with a null parent the dialog has none.
    CGridDisplayDialog dialog(display, texts, parent ? parent->window() : nullptr);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Display returns the edited copy; the caller's `display` is never touched.
    return std::make_pair(dialog.Display(), dialog.SaveAsDefault());
}
