// The header and footer dialog: for each of the six parts which field it shows and its custom
// text, and the logo file (typed, or picked with Browse). OK writes the choices into the print
// settings; Cancel leaves them as they were.
#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

#include "reports/HeaderFooterFields.h"

class CLanguageFile;
class IProgramServices;
class QComboBox;
class QLineEdit;
class QPushButton;

class CHeaderFooterDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 116;
    static constexpr std::uint32_t kLogoEdit = 1052;
    static constexpr std::uint32_t kBrowse = 1053;
    // The list and the custom-text edit of each part, in the order of kHeaderFooterFields.
    struct PartControls {
        std::uint32_t list;
        std::uint32_t edit;
    };
    static constexpr std::array<PartControls, kHeaderFooterPartCount> kParts{
        {{1048, 1051}, {1049, 1056}, {1050, 1054}, {1057, 1060}, {1058, 1062}, {1059, 1061}}};
    static constexpr int m_nCustomTextIndex = kCustomTextChoice;
    static constexpr int m_nLogoIndex = kLogoChoice;

    // The choices' texts come from the program's string table; the dialog's own from `texts`
    // (English ones when null).
    CHeaderFooterDialog(IProgramServices& program, PrintSettings& settings, const CLanguageFile* texts,
                        QWidget* parent = nullptr);

    int DoModal() { return exec(); }
    // A custom-text edit is on exactly while its list chooses the custom text; the logo file
    // and Browse while any list chooses the logo.
    void UpdateControls();
    // The control of an id, found by its object name "control<id>".
    QWidget* Control(std::uint32_t id) const;

protected:
    void done(int result) override;

private:
    void OnInitDialog();
    void OnBrowseLogo();
    // Each list's choice, custom text and the logo file into the settings.
    void OnOK();

    IProgramServices& m_program;
    PrintSettings* m_pSettings;
    const CLanguageFile* m_texts;
    std::array<QComboBox*, kHeaderFooterPartCount> m_lists{};
    std::array<QLineEdit*, kHeaderFooterPartCount> m_edits{};
    QLineEdit* m_logo;
    QPushButton* m_browse;
};
