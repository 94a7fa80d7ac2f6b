// The dialog in which File New asks for the folder of the new database: one folder text and a
// Browse button that fills it from the folder picker.
#pragma once
#include <QDialog>
#include <string>

class QLineEdit;

class CNewDatabase : public QDialog {
    Q_OBJECT
public:
    explicit CNewDatabase(QWidget* parent);

    void SetFolder(const std::string& folder);
    std::string GetFolder() const;

    // Browse: the picker's folder replaces the text; a cancelled picker leaves the text as typed.
    void OnBrowse();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_pFolder;
};
