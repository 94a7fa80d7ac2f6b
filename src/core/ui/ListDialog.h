// A caption and lines of text in a list, with OK: how the error list is shown to the user.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class CLanguageFile;
class QListWidget;

class CListDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 406;
    static constexpr std::uint32_t kList = 1079;

    // `texts` may be null (English texts).
    explicit CListDialog(const CLanguageFile* texts, QWidget* parent = nullptr);

    // Appends a line; answers its index (the number of lines before it).
    int AddLine(const std::string& text);
    void SetTitle(const std::string& text);
    QListWidget* Lines() const { return m_list; }

private:
    QListWidget* m_list;
};
