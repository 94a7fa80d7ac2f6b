// Base of the two tester drivers: the tester's identity and how it is found out (which
// family and model answers on a port, with its tester ID, serial number and firmware), the
// test being parsed as row images with the measurement labels, and the writer that stores
// one parsed test with its cable, wiremap, sub-test and results rows through the document's
// row writers.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "seams/StringIds.h"
#include "database/WholeTest.h"
#include "tester/TesterRecords.h"

class CSerialDriver;
class IProgramServices;
class IUploadDocument;
class ITesterLink;
class IProgress;
class IUploadPicker;
class CCableTypeCatalog;
class CStoredColumnNames;
struct SerialSettings;

// The model numbers an identification yields. A value above kTorVikPro is the message id
// of a failed tester-ID query and means no usable tester.
namespace model {
inline constexpr int kNone = 0;
inline constexpr int kQX2314 = 1;
inline constexpr int kQX2426 = 2;
inline constexpr int kQX2479 = 3;
inline constexpr int kQX2731 = 4;
inline constexpr int kTorVikPro = 5;  // also the QX2753
}  // namespace model

// Which tests an upload takes.
enum UploadMode { kUploadAll = 0, kUploadPassed = 1, kUploadFailed = 2, kUploadPicked = 3 };

inline constexpr int kDriverTorVikPro = 1;
inline constexpr int kDriverQuorvex = 2;

// The drivers' own failure code (a failed exchange after its retries, out of memory).
inline constexpr int kDriverFailure = -801;

// The test being parsed, as the row images the writer stores: the test, its wiremap, its
// sub-tests as "label:letter" items, its results as "label:value text:letter" items, and its
// cable type.
struct ParsedTest {
    CTestRecord test{};
    CWiremapRecord wiremap{};
    std::vector<std::string> subTestItems;
    std::vector<std::string> resultItems;
    CCableRecord cable{};
};

// The measurement labels by string id (1 to 22, and 528), in the language of the moment they
// were loaded: the parsers name the sub-tests with them and the writer reads them back.
using MeasurementLabels = std::map<StringId, std::string>;

// What a driver reaches besides the document and the serial driver; any may be null.
struct InstrumentContext {
    IProgress* progress = nullptr;    // the application's shared progress window
    IUploadPicker* picker = nullptr;  // the pick list of mode 3
    const CCableTypeCatalog* cableTypes = nullptr;  // null: every cable type is unknown
    // The line the protocols talk over; null: the serial driver itself.
    ITesterLink* link = nullptr;
    // The results' column names as stored, shared by every driver made from this context so
    // that the user hears of a stand-in once; null: the driver keeps its own.
    CStoredColumnNames* columnNames = nullptr;
};

class CInstrument {
public:
    // `program`, `serial` and `settings` are the application's and outlive the driver; the
    // settings give the saved port and baud and receive the line format that answered.
    CInstrument(IProgramServices& program, IUploadDocument* document, int driverKind, CSerialDriver* serial,
                SerialSettings* settings, InstrumentContext context = {});
    virtual ~CInstrument();
    CInstrument(const CInstrument&) = delete;
    CInstrument& operator=(const CInstrument&) = delete;

    // Opens the port (0-based) at `baud`, finds the handshake at which a tester of the maker
    // answers "IDN?" and parses its reply; the port stays open. Returns a model number, 0,
    // or a message id above 5.
    int Identify(long baud, int port, std::string& modelName, std::string& testerId, std::string& serialNumber,
                 std::string& version);
    // Identify on the saved baud text and port text ("COM%d:"); 0 when the port text is not one.
    int IdentifyWithSettings(std::string& modelName, std::string& testerId, std::string& serialNumber,
                             std::string& version);
    // Where an identification text comes from: a tester that answered on the serial port, or
    // the identification line of an imported record file.
    enum class IdentitySource { Tester, RecordFile };
    // Cuts the identity out of an "IDN?" reply (or an imported file's identification line).
    // A TORVIK PRO reply asks the tester for its ID with "MEMORY?". A record file's line
    // never talks to the port nor sets its family: the tester on the port, if any, is not the
    // one that wrote the file, and its ID would end up in the imported tests.
    int ParseIdentification(const std::string& reply, std::string& modelName, std::string& testerId,
                            std::string& serialNumber, std::string& version,
                            IdentitySource source = IdentitySource::Tester);

    // The drivers' operations, driven by the upload command and the record-file import.
    virtual int Reserved(int) { return 0; }
    virtual int ReadMemory(UploadMode) { return 0; }
    virtual void EndSession() {}
    virtual void BeginSession() {}
    virtual int ParseRecordLine(const std::string&, int) { return 1; }
    virtual int SaveRecord() { return 0; }
    virtual int ReadCatalog(UploadMode) { return 0; }
    virtual int TransferTest(const std::string&, const std::string&, const std::string&) { return -1; }

    // The application's driver lives for the whole run and serves the open database: the
    // upload of its job window lends it the document to store into, the progress window and
    // the pick list, and takes them back (all null) when it goes. The measurement labels are
    // read again, in the language of the moment.
    void ServeDocument(IUploadDocument* document, IProgress* progress, IUploadPicker* picker);

    CSerialDriver* GetSerialDriver() const { return m_pSerial; }
    // The texts, the error list and the user the driver works with.
    IProgramServices& Program() const { return m_program; }
    // What the driver was given besides the document and the serial driver.
    const InstrumentContext& Context() const { return m_ctx; }
    // The model the last identification recognised (0 without a serial driver).
    int IdentifiedModel() const;

    void ClearRecord();
    // Stores the working test whole (StoreWholeTest): 0 when its rows were written, 1 when
    // they were not (a test already stored, or a failed row the writer has reported), neither
    // of which stops an upload; -1 when the disk refused the flush, or when the tables have no
    // key left for it (nothing of it is written then).
    int SaveTest();
    // What storing an imported record's test came to (SaveRecord).
    enum RecordStored { kRecordStored = 0, kRecordHeld = 1, kRecordRefused = 2, kRecordFailed = -1 };
    // Stores the working test of a record file unless the tree's current job holds it already:
    // stored, held, refused (not stored whole; the writer told the user why), or failed (the
    // disk refused it, or no key was left).
    int StoreRecordTest();
    // The Status of a Tests row whose rows are not all written; the duplicate check lets the
    // next test of that cable run overwrite such a row.
    static constexpr const char* kUnfinishedStatus = kUnfinishedTestStatus;
    void BuildResultsRow(CResultRecord& row, const std::string& label, const std::string& text, int n);
    // KeyNo of the Cable row equal to the working cable; "" when there is none.
    std::string FindCable();
    // The class letter of a cable the catalogue does not know, from its four pair texts.
    static char ClassifyCable(const std::vector<std::string>& pairs, const IProgramServices& program);
    int CombinationCount() const;
    std::string PairLabel(int n) const;
    std::string PairCombinationLabel(int n, const std::string& value) const;
    std::string OrderedPairLabel(int m) const;
    std::string StatusText(const std::string& letter) const;
    // A results row's column name as the database can store it (StoredColumnNames.h).
    std::string ColumnName(StringId id) const;
    // Bytes a tester or its memory image wrote, as our text: read in the database's code
    // page, bytes it leaves undefined kept (FromUtf8 gives them back).
    std::string TesterText(std::string_view bytes) const;
    CodePage TesterCodePage() const;
    // The label of a measurement string id (1 to 22, or 528).
    const std::string& Label(StringId id) const;
    const MeasurementLabels& Labels() const { return m_Labels; }

    IUploadDocument* m_pDocument;
    std::string m_strTesterId;
    std::string m_strModelName;
    std::string m_strVersion;
    CSerialDriver* m_pSerial;
    SerialSettings* m_pSettings;
    int m_nCurrentTest = 0;
    int m_nRetry = 0;
    int m_nIdentifyRetries = 4;  // further "IDN?" queries after unusable replies
    int m_nDriverKind;           // 1 TORVIK PRO, 2 QUORVEX

    // The working test, whole as a parser gives it, and its parts by their own names.
    ParsedTest m_Parsed;
    CTestRecord& m_Test = m_Parsed.test;
    CWiremapRecord& m_Wiremap = m_Parsed.wiremap;
    std::vector<std::string>& m_SubTestItems = m_Parsed.subTestItems;  // "label:letter"
    std::vector<std::string>& m_ResultItems = m_Parsed.resultItems;    // "label:value text:letter"
    CCableRecord& m_Cable = m_Parsed.cable;
    bool m_bUnrecognisedType = false;
    const std::string m_strSeparator = "\t";

protected:
    IProgramServices& m_program;
    InstrumentContext m_ctx;
    ITesterLink* m_pLink;  // the context's link, or m_ownLink over the serial driver

private:
    void LoadLabels();
    // The working test's wiremap, sub-test and results rows under its KeyNo; false when one
    // was lost.
    bool WriteTestRows(const std::string& testKey);
    std::string PairText(int first, int second) const;

    std::unique_ptr<ITesterLink> m_ownLink;
    std::unique_ptr<ITesterLink> m_codePageLink;  // the line above, read and written in the code page
    std::unique_ptr<CStoredColumnNames> m_ownColumnNames;  // when the context gave none
    MeasurementLabels m_Labels;
};
