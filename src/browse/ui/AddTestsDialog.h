// The test dialog: a test's From and To labels and its notes. OK starts disabled and follows
// the edits: a change of From enables it only while From is not empty, a change of To or the
// notes enables it. What the database cannot store is refused before the dialog closes, so
// that no edit is lost: the memo end mark taken out of the notes as it comes, characters the
// code page lacks named with their field when OK is pressed.
#pragma once
#include <QDialog>
#include <array>
#include <string>

#include "seams/IDocumentDialogs.h"

class CLanguageFile;
class IProgramServices;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CAddTestsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 106;
    static constexpr std::uint32_t kFrom = 1015;
    static constexpr std::uint32_t kTo = 1016;
    static constexpr std::uint32_t kNotes = 1003;
    static constexpr std::uint32_t kFromLabel = 1017;
    static constexpr std::uint32_t kToLabel = 1018;
    static constexpr std::uint32_t kNotesLabel = 1002;
    static constexpr int kLabelLimit = 32;  // bytes as stored, the width of the Tests From and To fields

    // `texts` may be null (English texts); `program` tells the user.
    CAddTestsDialog(IProgramServices& program, const TestDialogData& data, const CLanguageFile* texts,
                    QWidget* parent = nullptr);

    const TestDialogData& Data() const { return m_data; }
    // What OK writes, run with the confirmed texts before the dialog closes.
    void SetCommit(CommitOnOk<TestDialogData> commit) { m_commit = std::move(commit); }
    QPushButton* OkButton() const { return m_ok; }

    // Refuses, with a message naming them and their field, characters the database cannot
    // store.
    void accept() override;
    void OnChangeFrom();
    void OnChangeTo();
    void OnChangeNotes();

private:
    TestDialogData m_data;
    CommitOnOk<TestDialogData> m_commit;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QPlainTextEdit* m_notes;
    QPushButton* m_ok;
    std::array<std::string, 3> m_fields;  // From, To and the notes, as the labels name them
};
