// The job tree as a Qt model: rows are the nodes of the tree's state (the model points at
// them and follows every change the state tells), the display text is the job's name as plain
// text, the decoration its picture and mark, the font bold for the current job.
#pragma once
#include <set>

#include <QAbstractItemModel>
#include <QFont>

#include "browse/JobTreeState.h"

class CJobTreeModel : public QAbstractItemModel, public IJobTreeStateObserver {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit CJobTreeModel(CJobTreeState& state, QObject* parent = nullptr);
    ~CJobTreeModel() override;

    QModelIndex IndexOf(const JobNode* node) const;
    // An expanded job's mark points down.
    void SetExpanded(const JobNode* node, bool expanded);
    void SetFonts(const QFont& normal, const QFont& bold);
    static JobNode* NodeOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Jobs can be selected and dragged, never edited.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void BeginInsert(JobNode* parent, int first, int last) override;
    void EndInsert() override;
    void BeginRemove(JobNode* parent, int first, int last) override;
    void EndRemove() override;
    void NodeChanged(JobNode* node) override;
    void CurrentChanged(JobNode* current) override;

private:
    const std::vector<std::unique_ptr<JobNode>>& Children(const JobNode* parent) const;
    void Forget(const JobNode* node);
    CJobTreeState& m_state;
    const JobNode* m_current = nullptr;
    std::set<const JobNode*> m_expanded;
    QFont m_normal;
    QFont m_bold;
};
