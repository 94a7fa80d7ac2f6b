/*
 * Dialog in which the user picks which tests to upload, from rows collected before it runs. AddRow
 * only stores each row, a zero flag and the highest tab count. The first showEvent hands these,
 * with the translated headings, to the CUploadList. Select All and Clear work on the list's
 * selection directly. accept copies that selection back into the flags that GetChosen appends.
 * Texts are looked up by id under kTemplate, with the English given as a fallback.
 */
#include "tester/ui/UploadListDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "core/ui/DialogTexts.h"
#include "tester/ui/UploadList.h"

CUploadListDialog::CUploadListDialog(const CLanguageFile* texts, QWidget* parent, PickSecondColumn second)
    : QDialog(parent)
{
    setObjectName("uploadListDialog");
    setWindowTitle(DialogText(texts, kTemplate, 0, "Choose the Tests to Upload"));
    auto* layout = new QVBoxLayout(this);
    m_list = new CUploadList(this);
    m_list->setMinimumSize(520, 260);
    const char* english[] = {"Test", "Cable", "Date", "Time", "Result"};
    // Headings come from ids 1201 to 1205 in order; the second may be replaced just below.
    for (std::uint32_t i = 0; i < std::size(english); ++i)
        m_headings << DialogText(texts, kTemplate, kHeadingFirst + i, english[i]);
    if (second == PickSecondColumn::TestType) m_headings[1] = DialogText(texts, kTemplate, kTestTypeHeading, "Test Type");
    layout->addWidget(m_list);

    auto* row = new QHBoxLayout;
    m_selectAll = new QPushButton(DialogText(texts, kTemplate, kSelectAll, "Select &All"), this);
    m_clear = new QPushButton(DialogText(texts, kTemplate, kClear, "&Clear"), this);
    m_selectAll->setObjectName("selectAll");
    m_clear->setObjectName("clear");
    row->addWidget(m_selectAll);
    row->addWidget(m_clear);
    row->addStretch();
    auto* buttons = MakeOkCancel(this, texts, kTemplate);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    row->addWidget(buttons);
    layout->addLayout(row);

    connect(m_selectAll, &QPushButton::clicked, this, &CUploadListDialog::OnSelectAll);
    connect(m_clear, &QPushButton::clicked, this, &CUploadListDialog::OnClearAll);
}

void CUploadListDialog::AddRow(const std::string& row)
{
    m_rows.push_back(row);
    m_chosen.push_back(0);
    // Tracks the most tabs in any row. For example, "a\tb\tc" gives 2, and SetColumnCount then
    // makes 3 columns.
    m_columnCount = std::max(m_columnCount, static_cast<int>(std::count(row.begin(), row.end(), '\t')));
}

void CUploadListDialog::GetChosen(std::vector<int>& flags) const
{
    flags.insert(flags.end(), m_chosen.begin(), m_chosen.end());
}

void CUploadListDialog::showEvent(QShowEvent* event)
{
    // Rows are handed to the list only once, so hiding and showing the dialog again does not add
    // them twice.
    if (!m_filled) {
        m_filled = true;
        m_list->SetColumnCount(m_columnCount, m_headings);
        m_list->AddRows(m_rows);
    }
    QDialog::showEvent(event);
}

void CUploadListDialog::OnSelectAll()
{
    m_list->selectAll();
}

void CUploadListDialog::OnClearAll()
{
    m_list->clearSelection();
}

void CUploadListDialog::accept()
{
    // List items are in the order the rows were added, so item i sets row i's flag.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_chosen[static_cast<std::size_t>(i)] = m_list->topLevelItem(i)->isSelected() ? 1 : 0;
    QDialog::accept();
}
