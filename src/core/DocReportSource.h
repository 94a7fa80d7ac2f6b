// The reports' port over the open document: its tables, read with every cursor put back
// where it stood, the grid's row keys and the print scope handed in.
#pragma once
#include "core/ReportSource.h"

class CReportScope;
class CTessaraDoc;

class CDocReportSource : public IReportSource {
public:
    // Without a scope no test is in it. Neither is owned.
    explicit CDocReportSource(CTessaraDoc& doc, const CReportScope* scope = nullptr) : m_doc(doc), m_scope(scope) {}

    bool JobKey(std::string& key) const override;
    bool JobAndCustomer(const std::string& jobKey, std::string& job, std::string& customer) const override;
    int GridRowCount() const override;
    std::string GridKey(int row) const override;
    bool InScope(const std::string& key) const override;
    int ScopeCount() const override;
    std::vector<std::string> JobTestKeys() const override;
    bool ReadTestRow(const std::string& key, CTestRecord& test) const override;
    TestRead ReadTest(const std::string& key, WholeTest& test) const override;
    bool ReadCable(const std::string& key, CCableRecord& cable) const override;
    double TestLength(const std::string& key) const override;

private:
    CTessaraDoc& m_doc;
    const CReportScope* m_scope;
};
