// Short names of the record elements the tester drivers fill, and the column places of a
// results row. The record types themselves are the table layer's.
#pragma once
#include <cstddef>
#include <string>
#include <tuple>

#include "database/Records.h"

// Tests row.
namespace test_el {
enum : std::size_t {
    kKeyNo, kParent, kFrom, kTo, kType, kTests, kStatus, kResult,
    kTestDate,      // CCYYMMDD
    kTestDateText,  // "DD-MMM-CCYY", recomputed by the document when it stores
    kTestTime, kOperator, kCompany, kContractor, kNESerialNo, kNEBattVolt, kFESerialNo, kFEBattVolt,
    kCableKey, kNVP0, kNVP1, kNVP2, kNVP3, kNotes, kCreated, kDateMod, kTesterType, kModelNum, kModel
};
}

namespace subtest_el {
enum : std::size_t { kKeyNo, kParent, kName, kType, kResult };
}

namespace wiremap_el {
enum : std::size_t { kParent, kData, kResult };
}

// Results row: columns 0 to 5 name first (4 + 2c, 5 + 2c), columns 6 to 10 data first.
namespace result_el {
enum : std::size_t { kParent, kName, kNoColumns, kResult, kColName0 };
constexpr std::size_t ColName(std::size_t c) { return c < 6 ? 4 + 2 * c : 17 + 2 * (c - 6); }
constexpr std::size_t ColData(std::size_t c) { return c < 6 ? 5 + 2 * c : 16 + 2 * (c - 6); }
}  // namespace result_el

// Cable row and its working elements (5-8 per-pair NVP, 13, and the five limit lists).
namespace cable_el {
enum : std::size_t {
    kKeyNo = 0, kName = 1, kType = 2, kSubType = 3, kStandard = 4,
    kNvp1 = 5, kNvp2 = 6, kNvp3 = 7, kNvp4 = 8,
    kPairA = 9, kPairB = 10, kPairC = 11, kPairD = 12, kWorking13 = 13,
    kCreated = 14, kDateMod = 15, kOhmsLmt = 16, kLoLngthLmt = 17, kHiLngthLmt = 18, kCapLmt = 19,
    kLoImpLmt = 20, kHiImpLmt = 21, kNEXTModel = 22, kNEXTLmt = 23, kNextList = 24,
    kAttenModel = 25, kAttenLngth = 26, kAttenLmt = 27, kAttenList = 28,
    kScnStrtFrq = 29, kScnStpFrq = 30, kGrdStrtFrq = 31, kGrdStpFrq = 32,
    kRLLmt = 33, kRLList = 34, kRLModel = 35, kFEXTLmt = 36, kFEXTModel = 37, kFextList = 38,
    kSkewLimit = 39, kDlyLmt = 40, kPinout = 41, kAcrList = 42, kACRLmt = 43, kACRModel = 44,
    kInfo = 45, kNEAdaptor = 46, kFEAdaptor = 47, kModuleCode = 48, kAllowance = 49, kBandWidth = 50
};
}

namespace master_el {
enum : std::size_t { kKeyNo, kParent, kCustomer, kName, kType, kCreated, kDateMod, kNotes };
}

// The short names follow the table layer's element order.
namespace record_check {
constexpr bool Same(std::size_t a, std::size_t b) { return a == b; }
static_assert(Same(test_el::kModel, rec::TestModel) && Same(test_el::kCableKey, rec::TestCableKey));
static_assert(Same(cable_el::kBandWidth, rec::CabBandWidth) && Same(cable_el::kAcrList, rec::CabAcrList) &&
              Same(cable_el::kSkewLimit, rec::CabSkewLimit) && Same(cable_el::kRLModel, rec::CabRLModel));
static_assert(Same(result_el::ColName(5), rec::ResColName5) && Same(result_el::ColData(6), rec::ResColData6) &&
              Same(result_el::ColName(10), rec::ResColName10));
static_assert(Same(master_el::kNotes, rec::MasNotes) && Same(wiremap_el::kResult, rec::WireResult));
}  // namespace record_check
