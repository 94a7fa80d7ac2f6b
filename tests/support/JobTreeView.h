// The job window's tree view as a window test finds and works it: the view by its object name,
// a job's row by its KeyNo, through the model alone.
#pragma once
#include <string>

#include <QTest>
#include <QTreeView>

#include "browse/ui/JobTreeModel.h"

inline QTreeView* JobTreeView(const QWidget* window) { return window->findChild<QTreeView*>("jobTree"); }

// The row of the job; invalid when no row holds it.
inline QModelIndex JobIndex(const QTreeView* view, const std::string& key)
{
    const QAbstractItemModel* model = view->model();
    const QModelIndexList hits = model->match(model->index(0, 0), CJobTreeModel::KeyRole, QString::fromStdString(key), 1,
                                              Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? QModelIndex() : hits.front();
}

// True when the job's row lies inside a collapsed branch.
inline bool IsJobHidden(const QTreeView* view, const std::string& key)
{
    for (QModelIndex p = JobIndex(view, key).parent(); p.isValid(); p = p.parent())
        if (!view->isExpanded(p)) return true;
    return false;
}

// Clicks the job's row as the user would; its branch must be open.
inline void ClickJob(QTreeView* view, const std::string& key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(JobIndex(view, key)).center());
}
