/*
 * Keeps at most one modeless find dialog alive, held in a QPointer. Open creates it on the first
 * call; on later calls it points the open dialog at the new owner and callback, then shows and
 * raises it. The constructor seeds match case and direction from the shared find state. Find Next
 * hands text, direction and case to the owner's callback. done clears the pointer and deletes the
 * dialog later, so the next Open builds a new one.
 */
#include "browse/ui/FindDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "browse/FindState.h"
#include "core/ui/DialogTexts.h"

namespace {
// A QPointer becomes null by itself when the dialog is deleted.
QPointer<CFindDialog> theDialog;  // one for the whole program, as the find state
}  // namespace

CFindDialog* CFindDialog::Current() { return theDialog.data(); }

CFindDialog* CFindDialog::Open(QWidget* owner, const std::string& proposed, FindNextFn findNext,
                               const CLanguageFile* texts)
{
    // The proposed text is used only when the dialog is created; a dialog already open keeps what
    // the user typed. It is parented to the owner's top-level window.
    if (!theDialog) theDialog = new CFindDialog(proposed, texts, owner ? owner->window() : nullptr);
    // A QPointer, so an owner destroyed while the dialog stays open makes FindNext return without
    // calling anything.
    theDialog->m_owner = owner;
    theDialog->m_findNext = std::move(findNext);
    theDialog->show();
    theDialog->raise();
    theDialog->activateWindow();
    return theDialog.data();
}

CFindDialog::CFindDialog(const std::string& proposed, const CLanguageFile* texts, QWidget* parent) : QDialog(parent)
{
    setObjectName("findDialog");
    setModal(false);
    setWindowTitle(DialogText(texts, kTemplate, 0, "Find"));
    const FindState& last = SharedFindState();

    m_text = new QLineEdit(QString::fromStdString(proposed), this);
    m_text->setObjectName("findText");
    auto* label = new QLabel(DialogText(texts, kTemplate, kFindWhat, "Fi&nd what:"), this);
    label->setBuddy(m_text);
    m_matchCase = new QCheckBox(DialogText(texts, kTemplate, kMatchCase, "Match &case"), this);
    m_matchCase->setObjectName("matchCase");
    m_matchCase->setChecked(last.matchCase);
    auto* direction = new QGroupBox(DialogText(texts, kTemplate, kDirection, "Direction"), this);
    m_up = new QRadioButton(DialogText(texts, kTemplate, kUp, "&Up"), direction);
    m_up->setObjectName("searchUp");
    m_down = new QRadioButton(DialogText(texts, kTemplate, kDown, "&Down"), direction);
    m_down->setObjectName("searchDown");
    (last.down ? m_down : m_up)->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    m_findButton = buttons->addButton(DialogText(texts, kTemplate, 1, "&Find Next"), QDialogButtonBox::ActionRole);
    m_findButton->setObjectName("findNext");
    // Enter in the text field presses Find Next.
    m_findButton->setDefault(true);
    QPushButton* cancel = buttons->addButton(DialogText(texts, kTemplate, 2, "Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancel");
    connect(m_findButton, &QPushButton::clicked, this, &CFindDialog::FindNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An empty text finds nothing: there is no search for it.
    auto enable = [this] { m_findButton->setEnabled(!m_text->text().isEmpty()); };
    connect(m_text, &QLineEdit::textChanged, this, enable);
    // Run once so the button matches the proposed text: an empty proposal starts with Find Next
    // disabled.
    enable();

    auto* fields = new QVBoxLayout;
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(label);
    textRow->addWidget(m_text);
    fields->addLayout(textRow);
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addWidget(m_matchCase);
    optionsRow->addWidget(direction);
    fields->addLayout(optionsRow);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    // Typing replaces the proposed text instead of adding to it.
    m_text->selectAll();
}

void CFindDialog::FindNext()
{
    // Nothing happens when the owner is gone, no callback was given, or the text is empty.
    if (!m_owner || !m_findNext || m_text->text().isEmpty()) return;
    // Only the Down button is read: the two radio buttons share one group box, so Up is simply its
    // opposite.
    m_findNext(m_text->text().toStdString(), m_down->isChecked(), m_matchCase->isChecked());
}

void CFindDialog::done(int result)
{
    // Closed, the dialog is gone: the next find makes a new one.
    if (theDialog == this) theDialog = nullptr;
    QDialog::done(result);
    // Deferred so the dialog is not destroyed while its own slot or event handler is still
    // running.
    deleteLater();
}
