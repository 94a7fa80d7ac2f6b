// The record types: the string image of one row, one element per field plus a few working
// elements that no table stores. Every element is the field's text with trailing blanks
// removed; element 0 is the row's key (KeyNo, or Parent in the tables without one). The
// element names below give the fixed places that readers, writers and tester drivers share.
#pragma once
#include <array>
#include <cstddef>
#include <string>

namespace rec {
// CTestRecord: TestDate travels twice, as CCYYMMDD and as "DD-MMM-CCYY"; Created and DateMod
// as "DD-MMM-CCYY".
enum Test : std::size_t {
    TestKeyNo, TestParent, TestFrom, TestTo, TestType, TestTests, TestStatus, TestResult,
    TestDate, TestDateText, TestTime, TestOperator, TestCompany, TestContractor, TestNESerialNo,
    TestNEBattVolt, TestFESerialNo, TestFEBattVolt, TestCableKey, TestNVP0, TestNVP1, TestNVP2,
    TestNVP3, TestNotes, TestCreated, TestDateMod, TestTesterType, TestModelNum, TestModel,
    kTestElements
};

enum SubTest : std::size_t { SubKeyNo, SubParent, SubName, SubType, SubResult, kSubTestElements };

enum Wiremap : std::size_t { WireParent, WireData, WireResult, kWiremapElements };

// CResultRecord: columns 0 to 5 name first, then columns 6 to 10 data first.
enum Result : std::size_t {
    ResParent, ResName, ResNoColumns, ResResult,
    ResColName0, ResColData0, ResColName1, ResColData1, ResColName2, ResColData2,
    ResColName3, ResColData3, ResColName4, ResColData4, ResColName5, ResColData5,
    ResColData6, ResColName6, ResColData7, ResColName7, ResColData8, ResColName8,
    ResColData9, ResColName9, ResColData10, ResColName10,
    kResultElements
};

// CMasterRecord: dates as CCYYMMDD.
enum Master : std::size_t {
    MasKeyNo, MasParent, MasCustomer, MasName, MasType, MasCreated, MasDateMod, MasNotes, kMasterElements
};

enum Customer : std::size_t {
    CusKeyNo, CusName, CusAddress0, CusAddress1, CusAddress2, CusAddress3, CusAddress4, CusAddress5,
    CusPhone, CusFax, CusContact, CusEmail, CusCreated, CusDateMod, kCustomerElements
};

// CCableRecord: an order of its own. The working elements (NVP of each pair, the limit
// lists filled by the reply parser, and element 13) are never read from or written to the
// table.
enum Cable : std::size_t {
    CabKeyNo, CabName, CabType, CabSubType, CabStandard,
    CabNvpPair1, CabNvpPair2, CabNvpPair3, CabNvpPair4,  // working
    CabPairA, CabPairB, CabPairC, CabPairD,
    CabWorking13,                                        // working; only ever emptied
    CabCreated, CabDateMod, CabOhmsLmt, CabLoLngthLmt, CabHiLngthLmt, CabCapLmt, CabLoImpLmt,
    CabHiImpLmt, CabNEXTModel, CabNEXTLmt,
    CabNextList,                                         // working
    CabAttenModel, CabAttenLngth, CabAttenLmt,
    CabAttenList,                                        // working
    CabScnStrtFrq, CabScnStpFrq, CabGrdStrtFrq, CabGrdStpFrq, CabRLLmt,
    CabRLList,                                           // working
    CabRLModel, CabFEXTLmt, CabFEXTModel,
    CabFextList,                                         // working
    CabSkewLimit, CabDlyLmt, CabPinout,
    CabAcrList,                                          // working
    CabACRLmt, CabACRModel, CabInfo, CabNEAdaptor, CabFEAdaptor, CabModuleCode, CabAllowance,
    CabBandWidth,
    kCableElements
};
}  // namespace rec

using CTestRecord = std::array<std::string, rec::kTestElements>;
using CSubTestRecord = std::array<std::string, rec::kSubTestElements>;
using CWiremapRecord = std::array<std::string, rec::kWiremapElements>;
using CResultRecord = std::array<std::string, rec::kResultElements>;
using CMasterRecord = std::array<std::string, rec::kMasterElements>;
using CCustomerRecord = std::array<std::string, rec::kCustomerElements>;
using CCableRecord = std::array<std::string, rec::kCableElements>;

static_assert(rec::kTestElements == 29 && rec::kSubTestElements == 5 && rec::kWiremapElements == 3);
static_assert(rec::kResultElements == 26 && rec::kMasterElements == 8 && rec::kCustomerElements == 14);
static_assert(rec::kCableElements == 51 && rec::CabBandWidth == 50 && rec::CabAcrList == 42);
