/*
 * Reads the live rows of the job, test, subtest, wiremap, result, cable and customer tables into
 * name-to-value maps, then renders them as text lines that do not depend on keys, record order
 * across tests or time stamps. Job keys become slash paths by following Parent links through the
 * Master rows, and each test's block gathers its cable and its children found by parent key. The
 * lines are sorted at the end, so two folders holding the same content give equal text, and orphan
 * counts are among them.
 */
#include "FolderDump.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/TessaraDoc.h"
#include "database/SchemaTable.h"

namespace {

// One live row: its fields by name, as stored (memos as their text).
using Row = std::map<std::string, std::string>;

// Walks record numbers 1 through RecordCount, skipping any row GoRow cannot reach or that is
// marked deleted; a memo the table reports as unreadable becomes empty.
std::vector<Row> LiveRows(CSchemaTable& table)
{
    std::vector<Row> rows;
    const auto fields = table.Schema().fields;
    for (std::uint32_t recno = 1; recno <= table.RecordCount(); ++recno) {
        if (!table.GoRow(recno) || table.RowDeleted()) continue;
        Row row;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string value;
            if (fields[i].type == FieldType::Memo) {
                table.GetMemo(value, table.Field(i));
                if (IsUnreadableMemo(value)) value.clear();
            } else {
                value = std::string(table.StoredText(table.Field(i)));
            }
            // Cuts trailing spaces: "AB  " becomes "AB", and for an empty or all-space value
            // find_last_not_of gives npos, npos + 1 wraps to 0, and the whole string is erased.
            value.erase(value.find_last_not_of(' ') + 1);
            row[fields[i].name] = value;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The fields that two stores of the same test share: no keys, no time stamps.
std::string Fields(const Row& row)
{
    // Row is a std::map, so fields come out in name order and two rows with equal values give
    // equal strings whatever the schema order.
    static const std::set<std::string> kLeftOut = {"KeyNo", "Parent", "CableKey", "Created", "DateMod"};
    std::string out;
    for (const auto& [name, value] : row)
        if (!kLeftOut.count(name)) out += "\t" + name + "=" + value;
    return out;
}

// A missing field yields a reference to a static empty string, so the returned reference never
// dangles.
const std::string& Field(const Row& row, const char* name)
{
    static const std::string kNone;
    auto it = row.find(name);
    return it == row.end() ? kNone : it->second;
}

}  // namespace

std::string DumpFolder(CTessaraDoc& doc)
{
    const std::vector<Row> jobs = LiveRows(doc.Tables().Get<UMaster>());
    const std::vector<Row> tests = LiveRows(doc.Tables().Get<UTests>());
    const std::vector<Row> subTests = LiveRows(doc.Tables().Get<USubTests>());
    const std::vector<Row> wiremaps = LiveRows(doc.Tables().Get<UWiremap>());
    const std::vector<Row> results = LiveRows(doc.Tables().Get<UResults>());
    const std::vector<Row> cables = LiveRows(doc.Tables().Get<UCable>());

    // Pointers into jobs and cables stay valid because those vectors are not changed afterwards;
    // with a duplicate key the later row wins.
    std::map<std::string, const Row*> jobByKey, cableByKey;
    for (const Row& j : jobs) jobByKey[Field(j, "KeyNo")] = &j;
    for (const Row& c : cables) cableByKey[Field(c, "KeyNo")] = &c;
    // Prepends each job's Name while following Parent keys and stops at a key with no live Master
    // row; e.g. SITE A under KORV gives "KORV/SITE A".
    auto path = [&](std::string key) {
        std::string out;
        for (int depth = 0; depth < 64; ++depth) {  // a parent cycle in a damaged folder ends here
            auto it = jobByKey.find(key);
            if (it == jobByKey.end()) break;
            out = Field(*it->second, "Name") + (out.empty() ? "" : "/" + out);
            key = Field(*it->second, "Parent");
        }
        return out;
    };

    std::vector<std::string> lines;
    for (const Row& j : jobs) lines.push_back("job\t" + path(Field(j, "KeyNo")));

    // Children in record order under their parent's key.
    std::map<std::string, std::vector<const Row*>> subsOf, wiresOf, resultsOf;
    for (const Row& s : subTests) subsOf[Field(s, "Parent")].push_back(&s);
    for (const Row& w : wiremaps) wiresOf[Field(w, "Parent")].push_back(&w);
    for (const Row& r : results) resultsOf[Field(r, "Parent")].push_back(&r);
    // These sets decide the orphan counts: a subtest or wiremap needs a live test as parent, a
    // result a live subtest.
    std::set<std::string> testKeys, subKeys;
    for (const Row& t : tests) testKeys.insert(Field(t, "KeyNo"));
    for (const Row& s : subTests) subKeys.insert(Field(s, "KeyNo"));

    for (const Row& t : tests) {
        const std::string key = Field(t, "KeyNo");
        std::string block = "test\t" + path(Field(t, "Parent")) + "\t" + Field(t, "From") + "\t" + Field(t, "TestDate") +
                            "\t" + Field(t, "TestTime") + "\t" + Field(t, "Status") + "\n";
        block += " row Tests" + Fields(t) + "\n";
        // A test whose CableKey matches no live cable row shows "(none)" in place of the cable's
        // fields.
        auto cable = cableByKey.find(Field(t, "CableKey"));
        block += " row Cable" + (cable == cableByKey.end() ? std::string("\t(none)") : Fields(*cable->second)) + "\n";
        // operator[] inserts an empty vector for a test with no children, which adds no lines.
        for (const Row* w : wiresOf[key]) block += " row Wiremap" + Fields(*w) + "\n";
        for (const Row* s : subsOf[key]) {
            block += " row SubTests" + Fields(*s) + "\n";
            for (const Row* r : resultsOf[Field(*s, "KeyNo")]) block += "  row Results" + Fields(*r) + "\n";
        }
        // Drops the block's last newline; the join below puts one back after each line.
        block.pop_back();
        lines.push_back(block);
    }
    for (const Row& c : cables) lines.push_back("cable" + Fields(c));
    for (const Row& c : LiveRows(doc.Tables().Get<UCustomer>())) lines.push_back("customer\t" + Field(c, "Name"));

    // Counts rows whose Parent is not in the given key set, an empty Parent included.
    auto orphans = [](const std::vector<Row>& rows, const std::set<std::string>& parents) {
        return std::count_if(rows.begin(), rows.end(), [&](const Row& r) { return !parents.count(Field(r, "Parent")); });
    };
    lines.push_back("orphans\tSubTests\t" + std::to_string(orphans(subTests, testKeys)));
    lines.push_back("orphans\tWiremap\t" + std::to_string(orphans(wiremaps, testKeys)));
    lines.push_back("orphans\tResults\t" + std::to_string(orphans(results, subKeys)));

    // Sorting removes record order across blocks, while the children inside a block keep their
    // record order because the block is one string.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}
