#include "database/TableSet.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string_view>

namespace {

struct Member {
    TableId id;
    const char* shownName;
    std::optional<TableId> owner;  // by the rows' Parent field
    const char* workingKey;        // the key expression of the working tag
    std::optional<KeySource> rowsOf;
};

// In TableId order.
constexpr auto kMembers = [] {
    using enum TableId;
    return std::array<Member, kTableCount>{{
        {Master, "Master", std::nullopt, "NAME", std::nullopt},  // the job tree lists jobs by name
        {Tests, "Tests", Master, "PARENT", KeySource{Master, "KeyNo"}},
        {SubTests, "SubTests", Tests, "PARENT", KeySource{Tests, "KeyNo"}},
        {Wiremap, "Wiremap", Tests, "PARENT", KeySource{Tests, "KeyNo"}},
        {Results, "Results", SubTests, "PARENT", KeySource{SubTests, "KeyNo"}},
        {Graph, "Graph", Tests, "PARENT", KeySource{Tests, "KeyNo"}},
        {Customer, "Customer", std::nullopt, "KEYNO", KeySource{Master, "Customer"}},
        {Cable, "Cable", std::nullopt, "KEYNO", KeySource{Tests, "CableKey"}},
        {CblLimit, "CableLimit", Cable, "PARENT", KeySource{Tests, "CableKey"}},
        {CbleGrph, "CableGraph", Cable, "PARENT", KeySource{Tests, "CableKey"}},
    }};
}();

// Why each order is what it is: docs/table-set.md.
using Order = std::array<TableId, kTableCount>;
constexpr Order kCreateOrder = [] {
    using enum TableId;
    return Order{Master, Customer, Tests, SubTests, Wiremap, Results, Graph, Cable, CblLimit, CbleGrph};
}();
constexpr Order kOpenOrder = [] {
    using enum TableId;
    return Order{Master, Tests, SubTests, Wiremap, Results, Graph, Customer, Cable, CblLimit, CbleGrph};
}();
// A flush stopped by a failure leaves no row whose owner is not written: that owner's key
// would be given again to the next new owner, who would take the row for its own.
constexpr Order kFlushOrder = [] {
    using enum TableId;
    return Order{Master, Customer, Cable, CblLimit, CbleGrph, Tests, Wiremap, Graph, SubTests, Results};
}();
// A sync pass cut anywhere leaves rows whose owner the disk lost, which the next open can take
// out, never an owner whose rows it lost, which nothing would show.
constexpr Order kSyncOrder = [] {
    using enum TableId;
    return Order{Results, SubTests, Wiremap, Graph, CblLimit, CbleGrph, Tests, Cable, Customer, Master};
}();
constexpr Order kCloseOrder = [] {
    using enum TableId;
    return Order{Tests, SubTests, Wiremap, Results, Graph, Customer, Cable, CblLimit, CbleGrph, Master};
}();

constexpr const Member& MemberOf(TableId id) { return kMembers[static_cast<std::size_t>(id)]; }

// --- what every order must keep, checked as the program is built ---------------------------------

constexpr bool InTableIdOrder()
{
    for (std::size_t i = 0; i < kMembers.size(); ++i)
        if (static_cast<std::size_t>(kMembers[i].id) != i) return false;
    return true;
}

constexpr std::size_t PlaceIn(std::span<const TableId> order, TableId id)
{
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == id) return i;
    return order.size();
}

constexpr bool EachTableOnce(std::span<const TableId> order)
{
    for (const Member& m : kMembers)
        if (PlaceIn(order, m.id) == order.size()) return false;
    return true;
}

constexpr bool OwnersFirst(std::span<const TableId> order, bool first)
{
    for (const Member& m : kMembers)
        if (m.owner && (PlaceIn(order, *m.owner) < PlaceIn(order, m.id)) != first) return false;
    return true;
}

static_assert(InTableIdOrder());
static_assert(EachTableOnce(kCreateOrder) && EachTableOnce(kOpenOrder) && EachTableOnce(kFlushOrder) &&
              EachTableOnce(kSyncOrder) && EachTableOnce(kCloseOrder));
// The open's repair takes out the rows of an owner it took out, so it meets owners first.
static_assert(OwnersFirst(kOpenOrder, true));
static_assert(OwnersFirst(kFlushOrder, true));
static_assert(OwnersFirst(kSyncOrder, false));

constexpr bool SourcesFirst(std::span<const TableId> order)
{
    for (const Member& m : kMembers)
        if (m.rowsOf && PlaceIn(order, m.rowsOf->table) > PlaceIn(order, m.id)) return false;
    return true;
}
// The open positions each table on the rows of its source's current row, walking this order.
static_assert(SourcesFirst(kOpenOrder));

}  // namespace

std::span<const TableId> TablesIn(TableOrder order)
{
    switch (order) {
    case TableOrder::Create: return kCreateOrder;
    case TableOrder::Open: return kOpenOrder;
    case TableOrder::Flush: return kFlushOrder;
    case TableOrder::Sync: return kSyncOrder;
    case TableOrder::Close: return kCloseOrder;
    }
    return kOpenOrder;
}

std::optional<TableId> OwnerOf(TableId table) { return MemberOf(table).owner; }

std::optional<KeySource> RowsOf(TableId table) { return MemberOf(table).rowsOf; }

std::vector<TableId> TablesUnder(TableId top)
{
    std::vector<TableId> under;
    for (TableId id : kOpenOrder) {
        std::optional<TableId> t = id;
        while (t && *t != top) t = OwnerOf(*t);
        if (t) under.push_back(id);
    }
    return under;
}

const char* ShownName(TableId table) { return MemberOf(table).shownName; }

std::size_t WorkingIndex(TableId table)
{
    const std::span<const IndexDef> indexes = SchemaOf(table).indexes;
    const auto it = std::find_if(indexes.begin(), indexes.end(), [&](const IndexDef& index) {
        return std::string_view(index.expression) == MemberOf(table).workingKey;
    });
    assert(it != indexes.end());
    return static_cast<std::size_t>(it - indexes.begin());
}

TableFiles FilesOf(TableId table)
{
    const TableSchema& schema = SchemaOf(table);
    TableFiles files{std::string(schema.name) + ".dbf", {}, {}};
    if (std::any_of(schema.fields.begin(), schema.fields.end(), [](const FieldDef& f) { return f.type == FieldType::Memo; }))
        files.memo = std::string(schema.name) + ".dbt";
    for (const IndexDef& index : schema.indexes) files.indexes.push_back(index.file);
    return files;
}

std::vector<std::vector<std::string>> FilesInSyncOrder()
{
    std::vector<std::vector<std::string>> places;
    for (TableId id : kSyncOrder) {
        TableFiles files = FilesOf(id);
        if (!files.memo.empty()) places.push_back({std::move(files.memo)});
        std::vector<std::string>& place = places.emplace_back(std::move(files.indexes));
        place.insert(place.begin(), std::move(files.table));
    }
    return places;
}
