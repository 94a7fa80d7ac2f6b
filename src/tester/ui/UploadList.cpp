#include "tester/ui/UploadList.h"

#include <QHeaderView>
#include <algorithm>

CUploadList::CUploadList(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("uploadList");
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::MultiSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    // A chosen test shows white on green, whether or not the list has the focus.
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, QColor(0, 128, 64));
        colours.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    setPalette(colours);
}

void CUploadList::SetColumnCount(int tabStops, const QStringList& headings)
{
    const int columns = std::max(tabStops, 0) + 1;
    setColumnCount(columns);
    QStringList labels = headings.mid(0, columns);
    while (labels.size() < columns) labels << QString();
    setHeaderLabels(labels);
}

void CUploadList::AddRow(const std::string& row)
{
    m_rows.push_back(row);
    QStringList fields = QString::fromStdString(row).split('\t');
    // A row with more tabs than the columns keeps its rest in the last column, as text.
    while (fields.size() > columnCount()) {
        const QString rest = fields.takeLast();
        fields.last() += '\t' + rest;
    }
    addTopLevelItem(new QTreeWidgetItem(fields));
}

void CUploadList::AddRows(const std::vector<std::string>& rows)
{
    for (const std::string& row : rows) AddRow(row);
    // Each column as wide as its widest text and a gap before the next; the last one takes
    // the rest of the width.
    const int gap = fontMetrics().horizontalAdvance(QStringLiteral("  "));
    for (int column = 0; column + 1 < columnCount(); ++column) {
        resizeColumnToContents(column);
        setColumnWidth(column, columnWidth(column) + gap);
    }
}
