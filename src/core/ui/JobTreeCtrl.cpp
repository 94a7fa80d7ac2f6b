/*
 * A single-selection job picker. Fill builds a JobPickerTree from the document's Master and Tests
 * tables, and AddItem turns it into items recursively, keeping each node's key and has-tests flag
 * in item data roles. The icon of each item follows that flag. SelectedJob reads back the selected
 * item's key and shown name. Icons come from bitmaps in the language library's file, with black
 * made transparent, and stay empty when the library or bitmap is missing.
 */
#include "core/ui/JobTreeCtrl.h"

#include <QBitmap>
#include <QDialog>
#include <QHeaderView>
#include <QPixmap>

#include "core/JobPickerTree.h"
#include "core/LanguageLibrary.h"
#include "core/TessaraDoc.h"
#include "database/ProgramGlobals.h"
#include "seams/CommandIds.h"

namespace {
// Item data roles: the job's key, and whether the item shows the with-tests picture.
constexpr int kRoleKey = Qt::UserRole;
constexpr int kRoleHasTests = Qt::UserRole + 1;
constexpr int kPictureSize = 21;

// A picture of the language library with black drawn as transparent; null when missing.
QPixmap Picture(ResourceId id)
{
    QPixmap pixmap;
    // When the strings are not a CLanguageLibrary there is no file, and every picture is null.
    const auto* library = dynamic_cast<const CLanguageLibrary*>(theGlobals.m_pStrings);
    const CLanguageFile* file = library ? library->File() : nullptr;
    const std::vector<std::uint8_t>* bytes = file ? file->GetBitmap(id) : nullptr;
    if (!bytes || !pixmap.loadFromData(bytes->data(), static_cast<uint>(bytes->size()))) return {};
    pixmap.setMask(pixmap.createMaskFromColor(Qt::black));
    return pixmap;
}

QIcon PictureIcon(ResourceId normal, ResourceId selected)
{
    QIcon icon;
    // A missing picture leaves that mode out of the icon; with both missing the icon is empty.
    QPixmap n = Picture(normal), s = Picture(selected);
    if (!n.isNull()) icon.addPixmap(n, QIcon::Normal);
    if (!s.isNull()) icon.addPixmap(s, QIcon::Selected);
    return icon;
}
}  // namespace

CJobTreeCtrl::CJobTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName("jobTree");
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(kPictureSize, kPictureSize));
    // Accepts the enclosing window only when it is a QDialog; elsewhere a double click does
    // nothing.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->accept();
    });
}

int CJobTreeCtrl::Fill(CTessaraDoc& doc, const std::string& preselectName, const std::string& preselectKey)
{
    // Reloaded on each Fill, before the items are made, because SetPictures copies these icons
    // into each item.
    m_plain = PictureIcon(res::kBitmapJobPlain, res::kBitmapJobPlainOpen);
    m_tests = PictureIcon(res::kBitmapJobTests, res::kBitmapJobTestsOpen);
    clear();
    CDocTables& tables = doc.Tables();
    JobPickerTree tree =
        BuildJobPickerTree(tables.Get<UMaster>(), tables.Get<UTests>(), preselectName, preselectKey);
    QTreeWidgetItem* preselect = nullptr;
    // preselect is filled while the items are made; should several nodes share the key, the last
    // one in depth-first order wins.
    for (const JobPickerNode& root : tree.roots) AddItem(nullptr, root, true, tree.preselectKey, preselect);
    // Expanded before scrolling, so that a nested preselected item can be scrolled into view.
    expandAll();
    if (preselect) {
        setCurrentItem(preselect);
        scrollToItem(preselect);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
        scrollToTop();
    }
    // BuildJobPickerTree's result is passed through unchanged.
    return tree.result;
}

QTreeWidgetItem* CJobTreeCtrl::AddItem(QTreeWidgetItem* parent, const JobPickerNode& node, bool isRoot,
                                       const std::string& preselectKey, QTreeWidgetItem*& preselect)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(node.name));
    item->setData(0, kRoleKey, QString::fromStdString(node.key));
    // Roots never get the with-tests flag, so a root always shows the plain picture.
    item->setData(0, kRoleHasTests, node.hasTests && !isRoot);
    SetPictures(item);
    // Roots are never preselected, even when their key matches.
    if (!isRoot && node.key == preselectKey) preselect = item;
    for (const JobPickerNode& child : node.children) AddItem(item, child, false, preselectKey, preselect);
    return item;
}

void CJobTreeCtrl::SetPictures(QTreeWidgetItem* item)
{
    item->setIcon(0, item->data(0, kRoleHasTests).toBool() ? m_tests : m_plain);
}

std::optional<JobChoice> CJobTreeCtrl::SelectedJob() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Single selection, so the front item is the only one.
    if (selected.isEmpty()) return std::nullopt;
    return JobChoice{selected.front()->data(0, kRoleKey).toString().toStdString(),
                     selected.front()->text(0).toStdString()};
}
