#include "core/DocTables.h"

CSchemaTable& CDocTables::Table(TableId id)
{
    switch (id) {
    case TableId::Master: return m_Master;
    case TableId::Tests: return m_Tests;
    case TableId::SubTests: return m_SubTests;
    case TableId::Wiremap: return m_Wiremap;
    case TableId::Results: return m_Results;
    case TableId::Graph: return m_Graph;
    case TableId::Customer: return m_Customer;
    case TableId::Cable: return m_Cable;
    case TableId::CblLimit: return m_CableLimit;
    case TableId::CbleGrph: return m_CableGraph;
    }
    return m_Master;
}

std::vector<CSchemaTable*> CDocTables::InOrder(TableOrder order)
{
    std::vector<CSchemaTable*> tables;
    for (TableId id : TablesIn(order)) tables.push_back(&Table(id));
    return tables;
}

void CDocTables::SyncChildTables()
{
    // Seeks that find nothing leave their table at end of file; nothing here decides on them.
    std::string jobKey, customerKey, testKey, subTestKey, cableKey;
    m_Master.GetString(jobKey, m_Master.Field("KeyNo"));
    m_Master.GetString(customerKey, m_Master.Field("Customer"));
    (void)m_Customer.Seek(customerKey);
    (void)m_Tests.Seek(jobKey);
    m_Tests.GetString(testKey, m_Tests.Field("KeyNo"));
    (void)m_Graph.Seek(testKey);
    (void)m_SubTests.Seek(testKey);
    m_SubTests.GetString(subTestKey, m_SubTests.Field("KeyNo"));
    (void)m_Wiremap.Seek(testKey);
    (void)m_Results.Seek(subTestKey);
    m_Tests.GetString(cableKey, m_Tests.Field("CableKey"));
    (void)m_Cable.Seek(cableKey);
    (void)m_CableLimit.Seek(cableKey);
    (void)m_CableGraph.Seek(cableKey);
}

void CDocTables::ClearRecallLists()
{
    for (TableId id : TablesUnder(TableId::Master)) Table(id).ClearRecallList();
}

void CDocTables::ClearTestRecallLists()
{
    for (TableId id : TablesUnder(TableId::Tests)) Table(id).ClearRecallList();
}
