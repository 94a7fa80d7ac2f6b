// The ten tables of the open folder, owned together: each by its class, by its id, and in any
// of the set's orders (database/TableSet.h). Every part of the document works on these.
#pragma once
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
    CDocTables() = default;
    CDocTables(const CDocTables&) = delete;
    CDocTables& operator=(const CDocTables&) = delete;

    // Usable while the document has its tables open.
    UMaster& GetMasterTable() { return m_Master; }
    UTests& GetTestsTable() { return m_Tests; }
    USubTests& GetSubTestsTable() { return m_SubTests; }
    UWiremap& GetWiremapTable() { return m_Wiremap; }
    UResults& GetResultsTable() { return m_Results; }
    UGraph& GetGraphTable() { return m_Graph; }
    UCustomer& GetCustomerTable() { return m_Customer; }
    UCable& GetCableTable() { return m_Cable; }
    UCableLimit& GetCableLimitTable() { return m_CableLimit; }
    UCableGraph& GetCableGraphTable() { return m_CableGraph; }
    // The tables a whole test is read from.
    TestTables WholeTestTables() { return {m_Tests, m_Cable, m_Wiremap, m_SubTests, m_Results}; }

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
    UMaster m_Master;
    UTests m_Tests;
    USubTests m_SubTests;
    UWiremap m_Wiremap;
    UResults m_Results;
    UGraph m_Graph;
    UCustomer m_Customer;
    UCable m_Cable;
    UCableLimit m_CableLimit;
    UCableGraph m_CableGraph;
};
