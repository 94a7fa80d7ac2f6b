// The ten tables of the open folder, owned together: each by its class, by its id, and in any
// of the set's orders (database/TableSet.h). Every part of the document works on these.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "database/Cable.h"
#include "database/CableGraph.h"
#include "database/CableLimit.h"
#include "database/Customer.h"
#include "database/Graph.h"
#include "database/Master.h"
#include "database/Results.h"
#include "database/SubTests.h"
#include "database/TableSet.h"
#include "database/Tests.h"
#include "database/WholeTest.h"
#include "database/Wiremap.h"

class CDocTables {
public:
    CDocTables(const CDocTables&) = delete;
    CDocTables& operator=(const CDocTables&) = delete;

    CDocTables();

    // Usable while the document has its tables open: Get<UTests>().
    template <class T>
    T& Get()
    {
        return static_cast<T&>(Table(T::kId));
    }
    // The tables a whole test is read from.
    TestTables WholeTestTables() { return {Get<UTests>(), Get<UCable>(), Get<UWiremap>(), Get<USubTests>(), Get<UResults>()}; }

    CSchemaTable& Table(TableId id);
    // The ten in one of the set's orders.
    std::vector<CSchemaTable*> InOrder(TableOrder order);

    // Positions the child tables on the rows of the current Master row.
    void SyncChildTables();
    // Forgets the remembered rows of the jobs' tables (Master and the tables its rows own), or
    // of the tests' tables only.
    void ClearRecallLists();
    void ClearTestRecallLists();

private:
    // In TableId order, each made by the table set's factory.
    std::array<std::unique_ptr<CSchemaTable>, kTableCount> m_tables;
};
