// The job dialog: a job's name, its notes and, through the customer button, its customer.
// It collects the texts; the document writes them on OK, before the dialog closes.
#pragma once
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "seams/IDocumentDialogs.h"

class CLanguageFile;
class IProgramServices;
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
    static constexpr int kNameLimit = 32;  // bytes as stored, the width of the Master Name field

    // Asks the customer dialog with the current customer key: the chosen customer's key, ""
    // for none, nullopt when it was cancelled.
    using ChooseCustomerFn = std::function<std::optional<std::string>(const std::string&)>;

    // The customer button asks `chooseCustomer` and keeps its answer, unless the customer
    // dialog was cancelled. `texts` may be null (English texts).
    CAddJobDialog(IProgramServices& program, const JobDialogData& data, ChooseCustomerFn chooseCustomer,
                  const CLanguageFile* texts, QWidget* parent = nullptr);

    // The edited texts; after OK, what the user confirmed.
    const JobDialogData& Data() const { return m_data; }
    // What OK writes, run with the confirmed texts before the dialog closes.
    void SetCommit(CommitOnOk<JobDialogData> commit) { m_commit = std::move(commit); }

    // Refuses, with a message naming them and their field, characters the database cannot
    // store.
    void accept() override;
    void OnCustomer();

private:
    IProgramServices& m_program;
    JobDialogData m_data;
    ChooseCustomerFn m_chooseCustomer;
    CommitOnOk<JobDialogData> m_commit;
    QLineEdit* m_name;
    QPlainTextEdit* m_notes;
    QPushButton* m_customer;
    std::string m_nameField, m_notesField;  // as the labels name them
};
