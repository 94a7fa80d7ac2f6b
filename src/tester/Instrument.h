// The base of the tester drivers: the tester's identity, the test being parsed as row
// images, the measurement labels, and the writer that stores one parsed test with its cable,
// wiremap, sub-test and results rows through the document's row writers.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "seams/StringIds.h"
#include "tester/TesterRecords.h"

class IUploadDocument;
class ITesterLink;
class IMainFrame;
class IProgress;
class IUploadPicker;
class ICableTypes;

// Which tests an upload takes.
enum UploadMode { kUploadAll = 0, kUploadPassed = 1, kUploadFailed = 2, kUploadPicked = 3 };

inline constexpr int kDriverTorVikPro = 1;
inline constexpr int kDriverQuorvex = 2;

// The driver's own failure code (a failed exchange after its retries, out of memory).
inline constexpr int kDriverFailure = -801;

// What a driver reaches besides the document and the link; any may be null in tests.
struct InstrumentContext {
    IMainFrame* mainFrame = nullptr;    // status pane 0
    IProgress* progress = nullptr;      // the application's shared progress window
    IUploadPicker* picker = nullptr;    // the pick list of mode 3
    const ICableTypes* cableTypes = nullptr;
};

// Texts of the measurements, string id -> label, and the codes the parsers add to Tests.
struct MeasurementKind {
    StringId labelId;
    const char* code;
};

class CInstrument {
public:
    CInstrument(IUploadDocument* document, ITesterLink* link, int driverKind, InstrumentContext context = {});
    virtual ~CInstrument() = default;
    CInstrument(const CInstrument&) = delete;
    CInstrument& operator=(const CInstrument&) = delete;

    // The drivers' operations, driven by the upload command and the record-file import.
    virtual int Reserved(int) { return 0; }
    virtual int ReadMemory(UploadMode) { return 0; }
    virtual void EndSession() {}
    virtual void BeginSession() {}
    virtual int ParseRecordLine(const std::string&, int) { return 1; }
    virtual int SaveRecord() { return 0; }
    virtual int ReadCatalog(UploadMode) { return 0; }
    virtual int TransferTest(const std::string&, const std::string&, const std::string&) { return -1; }

    ITesterLink* GetSerialDriver() const { return m_pSerialDriver; }
    void ClearRecord();
    // Stores the working test; returns 0 (a duplicate or a failed row is no failure here).
    int SaveTest();
    void BuildResultsRow(CResultRecord& row, const std::string& label, const std::string& text, int n);
    // KeyNo of the Cable row equal to the working cable; added when there is none.
    std::string FindOrAddCable();
    // The class letter of a cable the catalogue does not know, from its four pair texts.
    char ClassifyCable(const std::vector<std::string>& pairs) const;
    static int CountCablePairs(const CCableRecord& cable);
    int CombinationCount() const;
    std::string PairLabel(int n) const;
    std::string PairCombinationLabel(int n, const std::string& value) const;
    std::string OrderedPairLabel(int m) const;
    std::string StatusText(const std::string& letter) const;

    // The label of a measurement string id (1 to 22, or 528).
    const std::string& Label(StringId id) const;

    // Identity from the last identification.
    std::string m_strTesterId;
    std::string m_strModelName;
    std::string m_strVersion;

    // The working test.
    CTestRecord m_Test;
    CWiremapRecord m_Wiremap;
    std::vector<std::string> m_SubTestItems;  // "label:letter"
    std::vector<std::string> m_ResultItems;   // "label:value text:letter"
    CCableRecord m_Cable;

    int m_nCurrentTest = 0;
    int m_nRetries = 0;
    int m_nIdentifyRetries = 4;
    bool m_bUnrecognisedType = false;
    const std::string m_strSeparator = "\t";

    int DriverKind() const { return m_nDriverKind; }

    // Cable rows are equal when every compared element agrees (name, dates, info, adaptors
    // and module code take no part), exactly and case-sensitively.
    static bool SameCableType(const CCableRecord& a, const CCableRecord& b);

protected:
    IUploadDocument* m_pDocument;
    ITesterLink* m_pSerialDriver;
    InstrumentContext m_ctx;

private:
    std::string PairText(int first, int second) const;

    int m_nDriverKind;
    std::map<StringId, std::string> m_Labels;
};
