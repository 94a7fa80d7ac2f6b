// The string images of the rows a tester upload writes: one element per table field plus the
// cable's working elements. Element 0 is the KeyNo, or the Parent in tables without one.
// Every element is plain UTF-8 text with trailing blanks removed; empty when made.
#pragma once
#include <array>
#include <cassert>
#include <cstddef>
#include <string>

template <std::size_t N>
class CStringRecord {
public:
    static constexpr std::size_t kSize = N;
    std::string& operator[](std::size_t i)
    {
        assert(i < N);
        return m_elements[i];
    }
    const std::string& operator[](std::size_t i) const
    {
        assert(i < N);
        return m_elements[i];
    }
    static constexpr std::size_t size() { return N; }
    void Clear()
    {
        for (auto& e : m_elements) e.clear();
    }
    bool operator==(const CStringRecord&) const = default;

private:
    std::array<std::string, N> m_elements;
};

using CTestRecord = CStringRecord<29>;
using CSubTestRecord = CStringRecord<5>;
using CWiremapRecord = CStringRecord<3>;
using CResultRecord = CStringRecord<26>;
using CCableRecord = CStringRecord<51>;
using CMasterRecord = CStringRecord<8>;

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
