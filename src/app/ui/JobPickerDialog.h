// The job picker as a dialog of its own: the job tree with OK and Cancel, OK enabled exactly
// while a job is selected.
#pragma once
#include <QDialog>
#include <optional>
#include <string>

#include "seams/IPickers.h"

class CJobTreeCtrl;
class CTessaraDoc;
class QPushButton;

class CJobPickerDialog : public QDialog {
    Q_OBJECT
public:
    CJobPickerDialog(CTessaraDoc& doc, const std::string& title, const std::string& preselectKey, QWidget* parent);
    // The job selected when OK was chosen.
    std::optional<JobChoice> Chosen() const;
    CJobTreeCtrl* Tree() const { return m_pTree; }

private:
    CJobTreeCtrl* m_pTree;
    QPushButton* m_pOk;
};
