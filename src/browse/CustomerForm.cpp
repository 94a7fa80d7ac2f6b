/*
 * Applies the customer dialog's rules to the Customer table. It seeks names on the Name tag,
 * copies a found row into the shown fields, and on OK saves through the document's jobs only when
 * the shown fields changed. m_bChanged is the state the calls share, set by fills, clears and
 * edits, and cleared by a successful FindCustomer.
 */
#include "browse/CustomerForm.h"

#include "core/TessaraDoc.h"
#include "database/StringHelpers.h"
#include "database/TableWalk.h"

namespace {

// The fields the dialog shows besides the name.
constexpr std::size_t kShownFirst = rec::CusAddress0;
constexpr std::size_t kShownLast = rec::CusEmail;

}  // namespace

std::vector<std::string> CCustomerForm::Open(const std::string& presetKey, int& presetIndex)
{
    presetIndex = -1;
    std::vector<std::string> names;
    UCustomer& table = m_doc.Tables().Get<UCustomer>();
    const FieldHandle keyField = table.Field("KeyNo");
    const FieldHandle nameField = table.Field("Name");
    // Walks every row in Name order. On a key match, presetIndex takes the list size before this
    // name is added, so the third row gives 2, and ShowCustomer reads the row the walk stands on.
    // When several rows share the key, the last one's index and fields remain.
    for (CTableWalk row(table, table.NameTag(), kEveryRow); row.Valid(); row.Next()) {
        std::string name, key;
        table.GetString(name, nameField);
        table.GetString(key, keyField);
        if (!presetKey.empty() && key == presetKey) {
            presetIndex = static_cast<int>(names.size());
            ShowCustomer();
        }
        names.emplace_back(Trim(name));
    }
    return names;
}

bool CCustomerForm::SeekName(const std::string& name)
{
    UCustomer& table = m_doc.Tables().Get<UCustomer>();
    return CTableWalk(table, table.NameTag(), name).Valid();
}

bool CCustomerForm::FindCustomer(const std::string& name)
{
    // SeekName leaves a found row current, and ShowCustomer then reads that row.
    const bool found = SeekName(std::string(Trim(name)));
    if (found) {
        ShowCustomer();
        m_bChanged = false;
    } else {
        ClearFields();
        m_bChanged = true;
    }
    return found;
}

std::string CCustomerForm::OnOK(const std::string& name, const CCustomerRecord& shown)
{
    // Blanks around the name would not find the stored customer, and its copy would then be
    // refused by the unique Name tag.
    const std::string wanted(Trim(name));
    if (wanted.empty()) return {};
    const bool exists = SeekName(wanted);
    std::string key;
    // The KeyNo is read only when the name was found; otherwise key stays empty and SaveCustomer
    // gets no key.
    if (exists) {
        UCustomer& table = m_doc.Tables().Get<UCustomer>();
        table.GetString(key, table.Field("KeyNo"));
    }
    // Unchanged fields mean there is nothing to store: the answer is the found customer's key, or
    // "" when the name is not stored.
    if (!m_bChanged) return key;

    CCustomerRecord record{};
    record[rec::CusName] = wanted;
    // Only Name and Address0 to Email are carried into the record; all its other elements stay
    // empty.
    for (std::size_t i = kShownFirst; i <= kShownLast; ++i) record[i] = shown[i];
    return m_doc.Jobs().SaveCustomer(record, key);
}

void CCustomerForm::ShowCustomer()
{
    // The filled fields count as a change, as if typed.
    UCustomer& table = m_doc.Tables().Get<UCustomer>();
    CCustomerRecord row{};
    table.ReadElements(row, UCustomer::WriterPlaces());
    m_fields = {};
    // The reset above keeps every element outside Address0 to Email empty, matching what Fields
    // promises.
    for (std::size_t i = kShownFirst; i <= kShownLast; ++i) m_fields[i] = Trim(row[i]);
    m_bChanged = true;
}

void CCustomerForm::ClearFields()
{
    m_fields = {};
    m_bChanged = true;
}
