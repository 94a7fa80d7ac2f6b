// The About box (template 100): the version line, the product name and string 447, with OK.
#pragma once
#include <QDialog>

#include "app/ProgramVersion.h"

class CLanguageFile;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 100;

    // `texts` gives the caption and OK (English without); the texts of the fields come from
    // the language library in use.
    CAboutDlg(const ProgramVersion& version, const CLanguageFile* texts, QWidget* parent = nullptr);
};
