// The job tree as a Qt model: rows are the CJobTree's nodes (the model points at them), the
// display text is the job's name as plain text, the decoration its picture and mark.
#pragma once
#include <set>

#include <QAbstractItemModel>
#include <QFont>

#include "browse/JobTree.h"

class CJobTreeModel : public QAbstractItemModel, public IJobTreeObserver {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit CJobTreeModel(CJobTree& tree, QObject* parent = nullptr);
    ~CJobTreeModel() override;

    QModelIndex IndexOf(const JobNode* node) const;
    // The current job is shown in the bold font; an expanded job's mark points down.
    void SetCurrent(const JobNode* node);
    void SetExpanded(const JobNode* node, bool expanded);
    void SetFonts(const QFont& normal, const QFont& bold);
    static JobNode* NodeOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void BeginInsert(JobNode* parent, int first, int last) override;
    void EndInsert() override;
    void BeginRemove(JobNode* parent, int first, int last) override;
    void EndRemove() override;
    void NodeChanged(JobNode* node) override;

private:
    const std::vector<std::unique_ptr<JobNode>>& Children(const JobNode* parent) const;
    void Forget(const JobNode* node);
    CJobTree& m_tree;
    const JobNode* m_current = nullptr;
    std::set<const JobNode*> m_expanded;
    QFont m_normal;
    QFont m_bold;
};
