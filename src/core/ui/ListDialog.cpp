/*
 * A dialog with a word-wrapping list of lines and one OK button, whose text comes from the
 * language file's template kTemplate or else is the English "OK". Lines are appended one at a
 * time, and the caption is set apart from the lines.
 */
#include "core/ui/ListDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/DialogTexts.h"

CListDialog::CListDialog(const CLanguageFile* texts, QWidget* parent) : QDialog(parent), m_list(new QListWidget(this))
{
    setObjectName("listDialog");
    m_list->setObjectName("lines");
    // Lines wrap instead of scrolling sideways: an error's detail ends with the file it names.
    m_list->setWordWrap(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Adjust lays the items out again on resize, so wrapping follows the list's current width.
    m_list->setResizeMode(QListView::Adjust);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(DialogText(texts, kTemplate, 1, "OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(520, 320);
}

int CListDialog::AddLine(const std::string& text)
{
    m_list->addItem(QString::fromStdString(text));
    // The new line is last, so its index is the count less one: 0 for the first line.
    return m_list->count() - 1;
}

void CListDialog::SetTitle(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }
