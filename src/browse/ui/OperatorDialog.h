// The operator dialog: pick a known operator or type a name. OK adds the name to the list of
// known operators, or removes it when the box is ticked, then runs what the caller writes
// before it closes; Cancel changes nothing.
#pragma once
#include <QDialog>
#include <string>

#include "seams/IDocumentDialogs.h"

class CLanguageFile;
class COperatorList;
class QCheckBox;
class QComboBox;

class COperatorDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 1548;
    static constexpr std::uint32_t kRemove = 1142;
    static constexpr std::uint32_t kName = 1077;
    static constexpr int kNameLimit = 32;  // bytes as stored, the width of the Tests Operator field

    // `name` is the preset; `texts` may be null (English texts).
    COperatorDialog(COperatorList& operators, const std::string& name, CodePage cp, const CLanguageFile* texts,
                    QWidget* parent = nullptr);

    // What OK writes, run with the choice before the dialog closes.
    void SetCommit(CommitOnOk<OperatorDialogData> commit) { m_commit = std::move(commit); }
    // Refuses, with a message naming the field and them, characters the database cannot store.
    void accept() override;

    QComboBox* NameBox() const { return m_name; }
    QCheckBox* RemoveBox() const { return m_remove; }

    std::string m_strOperator;  // in: the preset; out: the name at OK
    bool m_bRemoved = false;    // OK removed the name from the list

private:
    COperatorList& m_operators;
    CodePage m_codePage;
    CommitOnOk<OperatorDialogData> m_commit;
    std::string m_nameField;  // as the label shows it, for a refusal
    QComboBox* m_name;
    QCheckBox* m_remove;
};
