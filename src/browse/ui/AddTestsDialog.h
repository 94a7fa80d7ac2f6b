// The test dialog: a test's From and To labels and its notes. OK starts disabled and follows
// the edits: a change of From enables it only while From is not empty, a change of To or the
// notes enables it.
#pragma once
#include <QDialog>

#include "seams/IDocumentDialogs.h"

class CLanguageFile;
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

    // `texts` may be null (English texts).
    CAddTestsDialog(const TestDialogData& data, const CLanguageFile* texts, QWidget* parent = nullptr);

    const TestDialogData& Data() const { return m_data; }
    QPushButton* OkButton() const { return m_ok; }

    // Refuses, with a message naming them, characters the database cannot store.
    void accept() override;
    void OnChangeFrom();
    void OnChangeTo();
    void OnChangeNotes();

private:
    TestDialogData m_data;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QPlainTextEdit* m_notes;
    QPushButton* m_ok;
};
