// The drivers' pick list in Qt: collects the rows of one listing and shows them in the
// test-list dialog.
#pragma once
#include <string>
#include <vector>

#include "core/LanguageFileSource.h"
#include "tester/IUploadPicker.h"

class QWidget;

class CUploadPicker : public IUploadPicker {
public:
    // `texts` is asked when the list shows; an empty source gives the English texts.
    CUploadPicker(LanguageFileSource texts, QWidget* owner) : m_texts(std::move(texts)), m_owner(owner) {}

    void Reset() override
    {
        m_rows.clear();
        m_second = PickSecondColumn::Cable;
    }
    void SetSecondColumn(PickSecondColumn what) override { m_second = what; }
    void AddRow(const std::string& row) override { m_rows.push_back(row); }
    // The chosen rows; empty after OK with none selected, nullopt after Cancel.
    std::optional<std::vector<int>> Show() override;

private:
    LanguageFileSource m_texts;
    QWidget* m_owner;
    std::vector<std::string> m_rows;
    PickSecondColumn m_second = PickSecondColumn::Cable;
};
