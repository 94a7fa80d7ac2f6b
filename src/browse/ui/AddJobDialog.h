// The job dialog: a job's name, its notes and, through the customer button, its customer.
// It only collects the texts; the document writes them.
#pragma once
#include <QDialog>
#include <functional>

#include "seams/IDocumentDialogs.h"

class CLanguageFile;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CAddJobDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 102;
    static constexpr std::uint32_t kName = 1000;
    static constexpr std::uint32_t kNotes = 1003;
    static constexpr std::uint32_t kCustomer = 1005;
    static constexpr std::uint32_t kNameLabel = 1001;
    static constexpr std::uint32_t kNotesLabel = 1002;
    static constexpr int kNameLimit = 32;  // characters, the width of the Master Name field

    // The customer button asks `chooseCustomer` with the current customer key and keeps its
    // answer ("" when the customer dialog was cancelled). `texts` may be null (English texts).
    CAddJobDialog(const JobDialogData& data, std::function<std::string(const std::string&)> chooseCustomer,
                  const CLanguageFile* texts, QWidget* parent = nullptr);

    // The edited texts; after OK, what the user confirmed.
    const JobDialogData& Data() const { return m_data; }

    void accept() override;
    void OnCustomer();

private:
    JobDialogData m_data;
    std::function<std::string(const std::string&)> m_chooseCustomer;
    QLineEdit* m_name;
    QPlainTextEdit* m_notes;
    QPushButton* m_customer;
};
