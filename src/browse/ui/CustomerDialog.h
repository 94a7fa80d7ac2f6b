// The customer dialog: picks the customer of a job from the Customer table by name, or takes
// a new one, and edits a customer's address and contact fields on the way. What it stores
// and answers is decided by CCustomerForm; the Customer table changes only at OK.
#pragma once
#include <QDialog>
#include <array>

#include "browse/CustomerForm.h"
#include "seams/IDocumentDialogs.h"

class CLanguageFile;
class QComboBox;
class QLineEdit;

class CCustomerDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kTemplate = 103;
    static constexpr std::uint32_t kName = 1000;
    static constexpr std::uint32_t kNameLabel = 1020;
    static constexpr int kFieldCount = 10;  // Address0 to Email

    // `data` gives the caption and the preset customer key. `texts` may be null (English).
    CCustomerDialog(const CustomerDialogData& data, CTessaraDoc& doc, const CLanguageFile* texts,
                    QWidget* parent = nullptr);

    // After OK: the chosen or stored customer's KeyNo, "" for none.
    const std::string& Key() const { return m_strKey; }
    QComboBox* NameBox() const { return m_name; }
    // The edit of a Customer record element (rec::CusAddress0 to rec::CusEmail).
    QLineEdit* FieldEdit(std::size_t element) const;

    // Refuses characters the database cannot store, with a message naming each field that holds
    // them and its characters; the dialog stays open with every edit.
    void accept() override;
    void OnSelChangeName(int index);
    void OnEditChangeName(const QString& text);

private:
    void ShowFields();

    CCustomerForm m_form;
    std::string m_strKey;
    QComboBox* m_name;
    std::array<QLineEdit*, kFieldCount> m_edits{};
    CodePage m_codePage;
    // The fields' names as their labels show them, for a refusal.
    std::string m_nameField;
    std::array<std::string, kFieldCount> m_fieldNames;
};
