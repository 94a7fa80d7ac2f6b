/*
 * Maps each TableId to its concrete table class and uses that to lay down an empty set of tables
 * in a folder. CreateEmptyTables walks the create order from TableSet, and for each table makes
 * the object, recreates its files, rebuilds its indexes and closes it. It reports only the first
 * failure but still carries on through every step and table.
 */
#include "database/TableFactory.h"

#include "database/TableSet.h"

#include "database/Cable.h"
#include "database/CableGraph.h"
#include "database/CableLimit.h"
#include "database/Customer.h"
#include "database/Graph.h"
#include "database/Master.h"
#include "database/Results.h"
#include "database/SubTests.h"
#include "database/Tests.h"
#include "database/Wiremap.h"

std::unique_ptr<CSchemaTable> MakeTableObject(TableId id)
{
    switch (id) {
    case TableId::Master: return std::make_unique<UMaster>();
    case TableId::Tests: return std::make_unique<UTests>();
    case TableId::SubTests: return std::make_unique<USubTests>();
    case TableId::Wiremap: return std::make_unique<UWiremap>();
    case TableId::Results: return std::make_unique<UResults>();
    case TableId::Graph: return std::make_unique<UGraph>();
    case TableId::Customer: return std::make_unique<UCustomer>();
    case TableId::Cable: return std::make_unique<UCable>();
    case TableId::CblLimit: return std::make_unique<UCableLimit>();
    case TableId::CbleGrph: return std::make_unique<UCableGraph>();
    }
    // Reached only if `id` holds a value outside the ten enumerators listed above.
    return nullptr;
}

StringId CreateEmptyTables(const std::string& folder, std::uint8_t driver)
{
    // Stays 0 until some step returns a nonzero id, and later failures never replace it. For
    // example, if a reindex fails with X and a later close fails with Y, the result is X.
    StringId first = 0;
    auto keep = [&first](StringId id) {
        if (first == 0) first = id;
    };
    for (TableId id : TablesIn(TableOrder::Create)) {
        auto table = MakeTableObject(id);
        // All three steps run for every table, even after an earlier step failed.
        keep(table->RecreateAt(folder, driver));
        keep(table->ReindexAt(folder));
        keep(static_cast<StringId>(table->Close()));
    }
    return first;
}
