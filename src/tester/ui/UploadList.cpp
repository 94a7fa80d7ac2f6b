#include "tester/ui/UploadList.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>


// Draws one row: selected rows white on green, others black on white, each column at its
// tab stop.
class CUploadList::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(CUploadList* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected ? QColor(0, 128, 64) : QColor(Qt::white));
        painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
        const QStringList pieces = index.data().toString().split('\t');
        const std::vector<int>& stops = m_list->ColumnPositions();
        int x = option.rect.left() + 1;
        for (int i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                // Past the last tab stop the pieces follow each other as a tab would place them.
                x = i - 1 < static_cast<int>(stops.size()) ? option.rect.left() + 1 + stops[i - 1]
                                                           : x + option.fontMetrics.horizontalAdvance(pieces[i - 1]);
            }
            painter->drawText(QRect(x, option.rect.top(), option.rect.right() - x, option.rect.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, pieces[i]);
        }
        if (option.state & QStyle::State_HasFocus) {
            QPen pen(selected ? QColor(Qt::white) : QColor(Qt::black));
            pen.setStyle(Qt::DotLine);
            painter->setPen(pen);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max(size.width(), m_list->TextExtent() + 4));
        return size;
    }

private:
    CUploadList* m_list;
};

CUploadList::CUploadList(QWidget* parent) : QListWidget(parent)
{
    setObjectName("uploadList");
    setSelectionMode(QAbstractItemView::MultiSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new Delegate(this));
}

void CUploadList::SetColumnCount(int count)
{
    m_positions.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
}

void CUploadList::AddRow(const std::string& row)
{
    m_rows.push_back(row);
    const QFontMetrics metrics(font());
    const QString text = QString::fromStdString(row);
    const QStringList pieces = text.split('\t');
    int whole = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const int width = metrics.horizontalAdvance(pieces[i]);
        whole += width;
        const auto column = static_cast<std::size_t>(i);
        if (i + 1 < pieces.size() && column < m_positions.size())
            m_positions[column] = std::max(m_positions[column], width);
    }
    m_extent = std::max(m_extent, whole);
    addItem(text);
}

void CUploadList::AddRows(const std::vector<std::string>& rows)
{
    for (const std::string& row : rows) AddRow(row);
    for (std::size_t i = 1; i < m_positions.size(); ++i) m_positions[i] += m_positions[i - 1];
    if (!m_positions.empty()) m_extent = std::max(m_extent, m_positions.back());
}
