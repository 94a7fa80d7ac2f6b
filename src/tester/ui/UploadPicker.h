// The drivers' pick list in Qt: collects the rows of one listing and shows them in the
// test-list dialog.
#pragma once
#include <string>
#include <vector>

#include "tester/IUploadPicker.h"

class CLanguageFile;
class QWidget;

class CUploadPicker : public IUploadPicker {
public:
    CUploadPicker(const CLanguageFile* texts, QWidget* owner) : m_texts(texts), m_owner(owner) {}

    void Reset() override { m_rows.clear(); }
    void AddRow(const std::string& row) override { m_rows.push_back(row); }
    // The chosen rows; empty after OK with none selected, nullopt after Cancel.
    std::optional<std::vector<int>> Show() override;

private:
    const CLanguageFile* m_texts;
    QWidget* m_owner;
    std::vector<std::string> m_rows;
};
