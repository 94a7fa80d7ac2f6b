// What the customer dialog decides, over the document's Customer table: the names it lists,
// the stored customer a name stands for (names match whole), whether the fields on screen
// still have to be stored, and what OK stores or answers.
//
// m_bChanged is set while the fields on screen are not those of a stored customer: after the
// user edits a field, after a name that is not stored, and after the dialog itself filled the
// fields of the preset customer at the opening (so OK at once stores that customer again).
// It is cleared while the fields are those of the customer named in the name box.
#pragma once
#include <string>
#include <vector>

#include "database/Records.h"

class CTessaraDoc;

class CCustomerForm {
public:
    explicit CCustomerForm(CTessaraDoc& doc) : m_doc(doc) {}

    // The stored names (trimmed) in Name order, for the name box; `presetIndex` is the entry
    // of the customer with KeyNo `presetKey`, whose fields then show, or -1.
    std::vector<std::string> Open(const std::string& presetKey, int& presetIndex);
    // Shows the stored customer named exactly `name` (blanks around it do not count), or
    // clears the fields when there is none; true when found.
    bool FindCustomer(const std::string& name);
    // The user changed one of the fields.
    void OnFieldChange() { m_bChanged = true; }
    // OK with the name and the fields on screen (Address0 to Email of `shown`): stores them
    // through the document when they changed, as an update of the customer of that name or a
    // new customer, and answers the customer's KeyNo ("" for none, or when the write failed).
    // An empty name stores nothing and answers no customer: a customer without a name would
    // hold the unique Name key that every new customer starts with, and refuse them all.
    std::string OnOK(const std::string& name, const CCustomerRecord& shown);

    // The fields to show: Address0 to Email of the record (the other elements stay empty).
    const CCustomerRecord& Fields() const { return m_fields; }
    bool IsChanged() const { return m_bChanged; }

private:
    // Looks the name up on the Name tag (tag restored); the row stays current when found.
    bool SeekName(const std::string& name);
    void ShowCustomer();
    void ClearFields();

    CTessaraDoc& m_doc;
    CCustomerRecord m_fields{};
    bool m_bChanged = false;
};
