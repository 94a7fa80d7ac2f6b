/*
 * Shows a CSortTestsForm as three key boxes plus ascending and descending buttons, and rebuilds
 * every box from the form after each pick, since a box's items depend on the boxes before it. OK
 * turns the form's keys and the chosen order into a SortChoice; RunSortTestsDialog wraps the modal
 * run.
 */
#include "browse/ui/SortTestsDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/ui/DialogTexts.h"
#include "database/ProgramServices.h"

namespace {
struct BoxLook {
    std::uint32_t control;
    std::uint32_t label;
    const char* english;
};
// One entry per key box, in box order: the box's label id and the English label used when no
// language text is given.
constexpr BoxLook kBoxes[] = {
    {CSortTestsDialog::kKey1, CSortTestsDialog::kKey1Label, "Sort &by:"},
    {CSortTestsDialog::kKey2, CSortTestsDialog::kKey2Label, "&Then by:"},
    {CSortTestsDialog::kKey3, CSortTestsDialog::kKey3Label, "Then b&y:"},
};

// The key names in the order SortKeyNameIds gives them, which is the order the form indexes them.
std::vector<std::string> KeyNames(IProgramServices& program)
{
    std::vector<std::string> names;
    for (StringId id : SortKeyNameIds()) names.push_back(program.String(id));
    return names;
}
}  // namespace

CSortTestsDialog::CSortTestsDialog(IProgramServices& program, const SortChoice& preset, const CLanguageFile* texts,
                                   QWidget* parent)
    : QDialog(parent), m_form(KeyNames(program)), m_choice(preset)
{
    setObjectName("sortTestsDialog");
    setWindowTitle(DialogText(texts, kTemplate, 0, "Sort Tests"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = new QComboBox(this);
        m_boxes[i]->setObjectName(QStringLiteral("key%1").arg(i + 1));
        form->addRow(DialogText(texts, kTemplate, kBoxes[i].label, kBoxes[i].english), m_boxes[i]);
        // activated fires only on the user's picks, so rebuilding the boxes in ShowForm does not
        // loop back here.
        connect(m_boxes[i], &QComboBox::activated, this, [this, i](int index) {
            m_form.Select(static_cast<int>(i), index);
            // Every box is redrawn, because a pick in one box changes what the later boxes offer
            // and whether they are enabled.
            ShowForm();
        });
    }
    layout->addLayout(form);
    m_ascending = new QRadioButton(DialogText(texts, kTemplate, kAscending, "&Ascending"), this);
    m_ascending->setObjectName("ascending");
    m_descending = new QRadioButton(DialogText(texts, kTemplate, kDescending, "&Descending"), this);
    m_descending->setObjectName("descending");
    auto* order = new QButtonGroup(this);
    order->addButton(m_ascending);
    order->addButton(m_descending);
    (preset.order == kSortDescending ? m_descending : m_ascending)->setChecked(true);
    layout->addWidget(m_ascending);
    layout->addWidget(m_descending);
    layout->addWidget(MakeOkCancel(this, texts, kTemplate));
    m_form.Open(preset);
    ShowForm();
}

void CSortTestsDialog::ShowForm()
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const SortKeyBox& box = m_form.Box(static_cast<int>(i));
        QComboBox* combo = m_boxes[i];
        // Blocked so that clearing and refilling the box emits no index changes to other listeners
        // while it is rebuilt.
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const std::string& item : box.items) combo->addItem(QString::fromStdString(item));
        combo->setCurrentIndex(box.selected);
        combo->setEnabled(box.enabled);
    }
}

void CSortTestsDialog::accept()
{
    // Only OK stores a choice; after Cancel, Choice still returns the preset.
    m_choice = m_form.Result(m_descending->isChecked() ? kSortDescending : kSortAscending);
    QDialog::accept();
}

std::optional<SortChoice> RunSortTestsDialog(IProgramServices& program, const SortChoice& preset,
                                             const CLanguageFile* texts, QWidget* parent)
{
    // The dialog sits over the parent's top-level window rather than the widget itself.
    CSortTestsDialog dialog(program, preset, texts, parent ? parent->window() : nullptr);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}
