/*
 * Holds the layout of the ten tables as constant arrays of field and index definitions, joined per
 * table in kSchemas. SchemaOf indexes kSchemas by the numeric TableId value, so each entry must
 * sit at its enum position. FieldIndex and FindSchema are linear scans over these small arrays.
 */
#include "database/TableSchema.h"

#include <array>
#include <strings.h>

namespace {

// One-letter aliases that keep the field rows below short.
constexpr FieldType C = FieldType::Character;
constexpr FieldType D = FieldType::Date;
constexpr FieldType M = FieldType::Memo;

// Every KeyNo and every Parent field in these tables is 7 wide, as are the key-holding Customer
// here and CableKey in Tests.
constexpr FieldDef kMasterFields[] = {
    {"KeyNo", C, 7}, {"Parent", C, 7}, {"Customer", C, 7}, {"Name", C, 32},
    {"Type", C, 1},  {"Created", D, 8}, {"DateMod", D, 8},  {"Notes", M, 10},
};
// In each table whose `keyed` flag is set, the first index is the KEYNO tag, which the header
// names as the tag for repositioning and key allocation.
constexpr IndexDef kMasterIndexes[] = {
    {"Master.NTX", "Master", "KEYNO", true},
    {"Master1.NTX", "Master1", "NAME", false},
    {"Master2.NTX", "Master2", "PARENT", false},
};

// Notes is the memo field (10-byte block reference), so this table also has a .dbt file.
constexpr FieldDef kTestsFields[] = {
    {"KeyNo", C, 7},       {"Parent", C, 7},      {"From", C, 32},       {"To", C, 32},
    {"Type", C, 5},        {"Tests", C, 40},      {"Status", C, 5},      {"Result", C, 5},
    {"TestDate", D, 8},    {"TestTime", C, 8},    {"Operator", C, 32},   {"Company", C, 32},
    {"Contractor", C, 32}, {"NESerialNo", C, 16}, {"NEBattVolt", C, 5},  {"FESerialNo", C, 16},
    {"FEBattVolt", C, 5},  {"CableKey", C, 7},    {"NVP0", C, 5},        {"NVP1", C, 5},
    {"NVP2", C, 5},        {"NVP3", C, 5},        {"Notes", M, 10},      {"Created", D, 8},
    {"DateMod", D, 8},     {"TesterType", C, 5},  {"ModelNum", C, 5},    {"Model", C, 24},
};
// Tests2 keys on the concatenated upper-cased From and To, so lookups by cable run ignore letter
// case.
constexpr IndexDef kTestsIndexes[] = {
    {"Tests.NTX", "Tests", "KEYNO", true},
    {"Tests1.NTX", "Tests1", "PARENT", false},
    {"Tests2.NTX", "Tests2", "UPPER(FROM) + UPPER(TO)", false},
};

// SubTests is keyed, yet its KEYNO tag is the only first-index KEYNO tag that is not unique.
constexpr FieldDef kSubTestsFields[] = {
    {"KeyNo", C, 7}, {"Parent", C, 7}, {"Name", C, 32}, {"Type", C, 1}, {"Result", C, 1},
};
// The KEYNO tag of SubTests accepts repeated keys.
constexpr IndexDef kSubTestsIndexes[] = {
    {"SubTest.NTX", "SubTest", "KEYNO", false},
    {"SubTest1.NTX", "SubTest1", "PARENT", false},
};

// Wiremap has no KeyNo field, and its schema entry below marks it as not keyed.
constexpr FieldDef kWiremapFields[] = {{"Parent", C, 7}, {"Data", C, 60}, {"Result", C, 1}};
constexpr IndexDef kWiremapIndexes[] = {{"Wiremap.NTX", "Wiremap", "PARENT", false}};

// NoColumns is two characters wide, and the eleven ColName/ColData pairs are numbered 0 to 10.
constexpr FieldDef kResultsFields[] = {
    {"Parent", C, 7},     {"Name", C, 32},      {"NoColumns", C, 2},  {"Result", C, 1},
    {"ColName0", C, 12},  {"ColData0", C, 12},  {"ColName1", C, 12},  {"ColData1", C, 12},
    {"ColName2", C, 12},  {"ColData2", C, 12},  {"ColName3", C, 12},  {"ColData3", C, 12},
    {"ColName4", C, 12},  {"ColData4", C, 12},  {"ColName5", C, 12},  {"ColData5", C, 12},
    {"ColName6", C, 12},  {"ColData6", C, 12},  {"ColName7", C, 12},  {"ColData7", C, 12},
    {"ColName8", C, 12},  {"ColData8", C, 12},  {"ColName9", C, 12},  {"ColData9", C, 12},
    {"ColName10", C, 12}, {"ColData10", C, 12},
};
constexpr IndexDef kResultsIndexes[] = {{"Results.NTX", "Results", "PARENT", false}};

// Four Atten, twelve NEXT and eight RLoss columns, each 4 characters wide, after the Parent key.
constexpr FieldDef kGraphFields[] = {
    {"Parent", C, 7}, {"Atten0", C, 4}, {"Atten1", C, 4}, {"Atten2", C, 4},  {"Atten3", C, 4},
    {"NEXT0", C, 4},  {"NEXT1", C, 4},  {"NEXT2", C, 4},  {"NEXT3", C, 4},   {"NEXT4", C, 4},
    {"NEXT5", C, 4},  {"NEXT6", C, 4},  {"NEXT7", C, 4},  {"NEXT8", C, 4},   {"NEXT9", C, 4},
    {"NEXT10", C, 4}, {"NEXT11", C, 4}, {"RLoss0", C, 4}, {"RLoss1", C, 4},  {"RLoss2", C, 4},
    {"RLoss3", C, 4}, {"RLoss4", C, 4}, {"RLoss5", C, 4}, {"RLoss6", C, 4},  {"RLoss7", C, 4},
};
constexpr IndexDef kGraphIndexes[] = {{"Graph.NTX", "Graph", "PARENT", false}};

constexpr FieldDef kCustomerFields[] = {
    {"KeyNo", C, 7},     {"Name", C, 32},     {"Address0", C, 32}, {"Address1", C, 32}, {"Address2", C, 32},
    {"Address3", C, 32}, {"Address4", C, 32}, {"Address5", C, 32}, {"Phone", C, 24},    {"Fax", C, 24},
    {"Contact", C, 32},  {"Email", C, 32},    {"Created", D, 8},   {"DateMod", D, 8},
};
// Both Customer tags are unique, so the NAME tag too admits each name only once.
constexpr IndexDef kCustomerIndexes[] = {
    {"Custmer.NTX", "Custmer", "KEYNO", true},
    {"Custmer1.NTX", "Custmer1", "NAME", true},
};

constexpr FieldDef kCableFields[] = {
    {"KeyNo", C, 7},      {"Name", C, 32},       {"Type", C, 32},       {"SubType", C, 8},
    {"Standard", C, 32},  {"PairA", C, 5},       {"PairB", C, 5},       {"PairC", C, 5},
    {"PairD", C, 5},      {"OhmsLmt", C, 5},     {"LoLngthLmt", C, 5},  {"HiLngthLmt", C, 5},
    {"CapLmt", C, 5},     {"ACRLmt", C, 5},      {"ACRModel", C, 5},    {"LoImpLmt", C, 5},
    {"HiImpLmt", C, 5},   {"NEXTModel", C, 1},   {"NEXTLmt", C, 5},     {"FEXTModel", C, 1},
    {"FEXTLmt", C, 5},    {"AttenLngth", C, 4},  {"AttenModel", C, 1},  {"AttenLmt", C, 5},
    {"ScnStrtFrq", C, 7}, {"ScnStpFrq", C, 7},   {"GrdStrtFrq", C, 7},  {"GrdStpFrq", C, 7},
    {"RLLmt", C, 5},      {"RLModel", C, 5},     {"DlyLmt", C, 5},      {"Pinout", C, 8},
    {"SkewLimit", C, 5},  {"ModuleCode", C, 5},  {"BandWidth", C, 5},   {"Info", C, 44},
    {"NEAdaptor", C, 8},  {"FEAdaptor", C, 8},   {"Allowance", C, 5},   {"Created", D, 8},
    {"DateMod", D, 8},
};
// Cable has four tags, and only the KEYNO tag is unique.
constexpr IndexDef kCableIndexes[] = {
    {"Cable.NTX", "Cable", "KEYNO", true},
    {"Cable1.NTX", "Cable1", "NAME", false},
    {"Cable2.NTX", "Cable2", "STANDARD", false},
    {"Cable3.NTX", "Cable3", "TYPE", false},
};

constexpr FieldDef kCblLimitFields[] = {
    {"Parent", C, 7}, {"Name", C, 16}, {"LoLmt", C, 4}, {"HiLmt", C, 4}, {"Units", C, 6},
};
constexpr IndexDef kCblLimitIndexes[] = {{"CblLimit.NTX", "CblLimit", "PARENT", false}};

constexpr FieldDef kCbleGrphFields[] = {
    {"Parent", C, 7}, {"Freq", C, 6}, {"NEXTLmt", C, 4}, {"AttenLmt", C, 4}, {"RLLmt", C, 4},
};
constexpr IndexDef kCbleGrphIndexes[] = {{"CbleGrph.NTX", "CbleGrph", "PARENT", false}};

// Entries must stay in TableId order, because SchemaOf uses the enum value as the array index. The
// final flag is true exactly for the five tables whose first field is KeyNo.
const std::array<TableSchema, kTableCount> kSchemas = {{
    {TableId::Master, "Master", kMasterFields, kMasterIndexes, true},
    {TableId::Tests, "Tests", kTestsFields, kTestsIndexes, true},
    {TableId::SubTests, "SubTests", kSubTestsFields, kSubTestsIndexes, true},
    {TableId::Wiremap, "Wiremap", kWiremapFields, kWiremapIndexes, false},
    {TableId::Results, "Results", kResultsFields, kResultsIndexes, false},
    {TableId::Graph, "Graph", kGraphFields, kGraphIndexes, false},
    {TableId::Customer, "Customer", kCustomerFields, kCustomerIndexes, true},
    {TableId::Cable, "Cable", kCableFields, kCableIndexes, true},
    {TableId::CblLimit, "CblLimit", kCblLimitFields, kCblLimitIndexes, false},
    {TableId::CbleGrph, "CbleGrph", kCbleGrphFields, kCbleGrphIndexes, false},
}};

}  // namespace

// The comparison is case-sensitive: for Tests, "KeyNo" gives 0 and "KEYNO" gives -1.
int TableSchema::FieldIndex(std::string_view fieldName) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fieldName == fields[i].name) return static_cast<int>(i);
    return -1;
}

const TableSchema& SchemaOf(TableId id)
{
    // There is no range check, so `id` must be one of the ten enumerators.
    return kSchemas[static_cast<std::size_t>(id)];
}

std::span<const TableSchema> AllSchemas()
{
    // The span covers the whole static array, so it stays valid for the life of the program.
    return kSchemas;
}

// Lengths are compared first so that a prefix such as "Test" cannot match "Tests". strncasecmp
// then reads exactly that many bytes, because a string_view need not end in a null. For example,
// "tests" finds the Tests schema.
const TableSchema* FindSchema(std::string_view tableName)
{
    for (const TableSchema& s : kSchemas)
        if (tableName.size() == std::string_view(s.name).size() &&
            strncasecmp(tableName.data(), s.name, tableName.size()) == 0)
            return &s;
    return nullptr;
}
