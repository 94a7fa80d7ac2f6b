// The operator dialog: pick a known operator or type a name. OK adds the name to the list of
// known operators, or removes it when the box is ticked; Cancel changes nothing.
#pragma once
#include <QDialog>
#include <string>

#include "platform/CodePage.h"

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

    // Refuses, with a message naming the field and them, characters the database cannot store.
    void accept() override;

    QComboBox* NameBox() const { return m_name; }
    QCheckBox* RemoveBox() const { return m_remove; }

    std::string m_strOperator;  // in: the preset; out: the name at OK
    bool m_bRemoved = false;    // OK removed the name from the list

private:
    COperatorList& m_operators;
    CodePage m_codePage;
    std::string m_nameField;  // as the label shows it, for a refusal
    QComboBox* m_name;
    QCheckBox* m_remove;
};
