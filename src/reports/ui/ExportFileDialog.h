// The export's save-file dialog: Qt's own (not the desktop's) file dialog in save mode, which
// asks before a typed name replaces a file, with the designed filters, the first file name,
// and the scope of the export shown below, disabled: the command fixed it before the dialog
// opened.
#pragma once
#include <QFileDialog>

#include "seams/IReportWindows.h"

class CLanguageFile;

class QRadioButton;

class CExportFileDialog : public QFileDialog {
    Q_OBJECT
public:
    CExportFileDialog(const ExportDialogRequest& request, const CLanguageFile* texts, QWidget* parent);
    // The chosen name and filter after OK.
    ExportDialogChoice Choice() const;

    QRadioButton* m_pSelected;  // 1117
    QRadioButton* m_pAll;       // 1126
};
