// The open document as the tester drivers' IUploadDocument, and its IUploadJobs: the row writers and the receiving
// job services pass straight through; the Cable rows are walked on the document's Cable table.
#pragma once
#include "tester/IUploadDocument.h"

class CTessaraDoc;

class CDocumentUploadTarget : public IUploadDocument, public IUploadJobs {
public:
    explicit CDocumentUploadTarget(CTessaraDoc& doc) : m_doc(doc) {}

    CodePage GetCodePage() override;
    std::string SaveTest(CTestRecord& rec, const std::string& key) override;
    std::string SaveSubTest(CSubTestRecord& rec, const std::string& key) override;
    bool AddWiremap(CWiremapRecord& rec) override;
    bool AddResults(CResultRecord& rec) override;
    std::string SaveCable(CCableRecord& rec, const std::string& key) override;
    bool FlushTables() override;
    void FinishTestWhenDurable(const CTestRecord& rec, const std::string& key) override;
    bool KeysLeftFor(const KeysNeeded& needed) override;
    bool KeysUsedUp() const override;
    void BeginStoring() override;
    int CheckDuplicateTest(const std::string& neSerial, const std::string& fromTo, const std::string& testDate,
                           const std::string& testTime) override;
    void WalkCablesNamed(const std::string& name, const std::function<bool(const CCableRecord&)>& visit) override;
    std::string GetSubTestName(const std::string& code) override;
    IUploadJobs& UploadJobs() override { return *this; }

    std::string SaveJob(CMasterRecord& rec, const std::string& key) override;
    void SetUploadJob(const std::string& key, const std::string& name) override;
    std::string GetUploadJobKey() override;
    bool JobExists(const std::string& key) override;
    // The document finds children of its upload job only: another parent finds none.
    std::string FindChildJob(const std::string& parentKey, const std::string& name) override;
    void InsertJobNode(const std::string& parentKey, const std::string& name, const std::string& key) override;
    void SelectJobNode(const std::string& key, bool refresh) override;
    void SelectJobNodeByName(const std::string& name) override;
    std::string GetCurrentJobKey() override;
    void MarkUploadNodeHasTests() override;

private:
    CTessaraDoc& m_doc;
};
