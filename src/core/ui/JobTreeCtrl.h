// The read-only job tree that dialogs embed to let the user pick a job: the open database's
// jobs without the wastebasket, pictures telling which jobs hold tests, one job preselected.
// A double click acts as the dialog's OK. The picked job is handed back by its key and name.
#pragma once
#include <QTreeWidget>
#include <optional>
#include <string>

#include "seams/IPickers.h"

class CTessaraDoc;
struct JobPickerNode;

class CJobTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CJobTreeCtrl(QWidget* parent = nullptr);

    // Fills the tree from the document's Master and Tests tables and preselects the job with
    // `preselectKey` when given, else the last one named exactly `preselectName`. 0 when
    // filled; 1 when there is no root job (the tree stays empty).
    int Fill(CTessaraDoc& doc, const std::string& preselectName, const std::string& preselectKey = "");
    // The selected job; nullopt when none is selected.
    std::optional<JobChoice> SelectedJob() const;

private:
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const JobPickerNode& node, bool isRoot,
                             const std::string& preselectKey, QTreeWidgetItem*& preselect);
    void SetPictures(QTreeWidgetItem* item);

    QIcon m_plain;  // a job without tests (the root always shows this one)
    QIcon m_tests;  // a job with tests
};
