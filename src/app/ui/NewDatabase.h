// The dialog in which File New asks for the folder of the new database: one folder text and a
// Browse button that fills it from the folder picker.
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

class CLanguageFile;
class QLineEdit;

class CNewDatabase : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 23703;
    static constexpr std::uint32_t kFolderLabel = 1000;
    static constexpr std::uint32_t kBrowse = 93;

    // `texts` gives the dialog's texts (English ones when null); it is read here only.
    explicit CNewDatabase(QWidget* parent, const CLanguageFile* texts = nullptr);

    void SetFolder(const std::string& folder);
    std::string GetFolder() const;

    // Browse: the picker's folder replaces the text; a cancelled picker leaves the text as typed.
    void OnBrowse();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_pFolder;
};
