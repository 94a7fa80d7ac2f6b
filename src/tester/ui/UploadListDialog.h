// The pick list of an upload in mode 3: the tests the tester holds, one row each, of which
// the user selects those to transfer.
#pragma once
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "tester/IUploadPicker.h"

class CLanguageFile;
class CUploadList;
class QPushButton;

class CUploadListDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 130;
    static constexpr std::uint32_t kSelectAll = 1122;
    static constexpr std::uint32_t kClear = 1123;
    static constexpr std::uint32_t kList = 1079;
    static constexpr std::uint32_t kHeadingFirst = 1201;  // the list's five column headings, 1201..1205
    static constexpr std::uint32_t kTestTypeHeading = 1206;  // the second column's when it holds test types

    explicit CUploadListDialog(const CLanguageFile* texts, QWidget* parent = nullptr,
                               PickSecondColumn second = PickSecondColumn::Cable);

    // Before the dialog runs: one row, its columns separated by "\t".
    void AddRow(const std::string& row);
    // Appends one flag per row, in row order: 1 chosen, 0 not. All 0 after Cancel or an OK
    // with nothing selected.
    void GetChosen(std::vector<int>& flags) const;
    int ColumnCount() const { return m_columnCount; }

    CUploadList* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* SelectAllButton() const { return m_selectAll; }
    QPushButton* ClearButton() const { return m_clear; }

    // OK: the selected rows become the chosen ones.
    void accept() override;
    void OnSelectAll();
    void OnClearAll();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CUploadList* m_list;
    QPushButton* m_ok;
    QPushButton* m_selectAll;
    QPushButton* m_clear;
    QStringList m_headings;
    std::vector<std::string> m_rows;
    std::vector<int> m_chosen;
    int m_columnCount = 0;
    bool m_filled = false;
};
