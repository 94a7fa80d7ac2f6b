/*
 * Builds the byte images a CTesterSim holds under the names SYM, SYC and SYCC. These are a test
 * image of length-tagged records followed by two 0xFF bytes, a cable image of 240-byte records,
 * and a custom image of ten such slots. Each record comes from a static layout of named fields.
 * FieldWriter walks a layout in order, writes the values given in SimFields big-endian, puts zeros
 * for anything not given, and rejects names that no layout lists. Test bodies add the sections
 * that the flags field selects. Install hands the images to a simulator, and WriteScenarioImages
 * saves them as files.
 */
#include "sim/QuorvexImageBuilder.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "sim/TesterSim.h"

namespace {

// Word is 2 bytes, Long 4 and Byte 1, each written big-endian; Text is a byte field of fixed size.
enum class Kind { Word, Long, Byte, Text };

struct Field {
    const char* name;
    Kind kind;
    std::size_t count;  // numbers, or a text's bytes
};
using Layout = std::vector<Field>;

// A test record's fixed part, in order.
const Layout kFixedPart = {
    {"first", Kind::Word, 1},       {"wiremapA", Kind::Word, 1},    {"job", Kind::Word, 1},
    {"seconds", Kind::Long, 1},     {"farSerial", Kind::Long, 1},   {"nearAdaptor", Kind::Word, 1},
    {"farAdaptor", Kind::Word, 1},  {"cableCode", Kind::Word, 1},   {"result", Kind::Byte, 1},
    {"unused", Kind::Byte, 1},      {"flags", Kind::Word, 1},       {"nvp", Kind::Word, 4},
    {"pairCodes", Kind::Byte, 4},   {"cableName", Kind::Text, 18},  {"from", Kind::Text, 18},
    {"to", Kind::Text, 18},         {"operator", Kind::Text, 24},   {"nearBattery", Kind::Word, 1},
    {"farBattery", Kind::Word, 1},  {"wiremapB", Kind::Word, 1},    {"split", Kind::Byte, 2},
};
// This is the sum of kFixedPart's widths. TestBody checks the written size against it, so a layout
// edit that changes the size throws.
constexpr std::size_t kFixedPartBytes = 122;
// The tester keeps two bytes after the fields and rounds a record up to a multiple of 4.
constexpr std::size_t kRecordSlack = 2;

// Layouts shared by several sections; their names repeat under each section's prefix.
const Layout kPairValues = {{"values", Kind::Word, 4}, {"result", Kind::Byte, 1}, {"spare", Kind::Byte, 1}};
const Layout kThreeBlocks = {{"values", Kind::Word, 4}, {"indexes", Kind::Word, 4}, {"words", Kind::Word, 4},
                             {"result", Kind::Byte, 1}, {"spare", Kind::Byte, 1}};
const Layout kTwoBlocks = {{"values", Kind::Word, 4}, {"indexes", Kind::Word, 4}, {"result", Kind::Byte, 1},
                           {"spare", Kind::Byte, 1}};

// Once writes a section one time. Ends writes it twice, as end0 and end1. Sets writes it once or
// twice, as set0 and set1, following SimImageTest::sets.
enum class Repeat { Once, Ends, Sets };

struct Section {
    // flag is the bit of the fixed part's flags field that selects the section; a section with
    // always set is written whatever the flags hold.
    std::uint16_t flag;
    bool always;
    const char* name;
    Repeat repeat;
    Layout fields;
};

// The sections in the order the tester packs them.
const std::vector<Section> kSections = {
    {0x0001, false, "wiremap", Repeat::Once,
     {{"pins", Kind::Byte, 9}, {"gap", Kind::Byte, 1}, {"shieldPosition", Kind::Word, 1},
      {"shieldCode", Kind::Word, 1}, {"result", Kind::Byte, 1}, {"spare", Kind::Byte, 1}}},
    {0x0002, false, "resistance", Repeat::Once, kPairValues},
    {0x0004, true, "length", Repeat::Once, kPairValues},
    {0x0008, false, "capacitance", Repeat::Once,
     {{"values", Kind::Long, 4}, {"result", Kind::Byte, 1}, {"spare", Kind::Byte, 1}}},
    {0x0010, false, "next", Repeat::Ends,
     {{"values", Kind::Word, 6}, {"indexes", Kind::Word, 6}, {"words", Kind::Word, 6}, {"result", Kind::Byte, 1},
      {"spare", Kind::Byte, 1}}},
    {0x0020, false, "attenuation", Repeat::Once, kThreeBlocks},
    {0x0040, false, "acr", Repeat::Ends, kTwoBlocks},
    {0x0080, false, "returnLoss", Repeat::Ends, kThreeBlocks},
    {0x0100, false, "impedance", Repeat::Once, kPairValues},
    {0x0200, false, "delay", Repeat::Once,
     {{"delays", Kind::Word, 4}, {"skews", Kind::Word, 4}, {"word", Kind::Word, 1}, {"result", Kind::Byte, 1},
      {"spare", Kind::Byte, 1}}},
    {0x0400, false, "psNext", Repeat::Ends, kThreeBlocks},
    {0x0800, false, "psAcr", Repeat::Ends, kTwoBlocks},
    {0x1000, false, "h", Repeat::Once, {{"value", Kind::Word, 1}, {"result", Kind::Byte, 1}, {"spare", Kind::Byte, 1}}},
    {0x2000, false, "elfext", Repeat::Sets,
     {{"values", Kind::Word, 12}, {"indexes", Kind::Word, 12}, {"words", Kind::Word, 12}, {"result", Kind::Word, 1}}},
    {0x4000, false, "psElfext", Repeat::Sets, kThreeBlocks},
};

// Each name here is a full field name, dots included; cable records get no prefix.
const Layout kCableRecord = {
    {"code", Kind::Word, 1},
    {"type", Kind::Word, 1},
    {"nearAdaptor", Kind::Word, 1},
    {"farAdaptor", Kind::Word, 1},
    {"name", Kind::Text, 32},
    {"acr.table", Kind::Word, 13},
    {"acr.value", Kind::Word, 1},
    {"acr.model", Kind::Byte, 1},
    {"acr.spare", Kind::Byte, 1},
    {"attenuation.table", Kind::Word, 13},
    {"attenuation.referenceLength", Kind::Word, 1},
    {"attenuation.model", Kind::Byte, 1},
    {"attenuation.spare", Kind::Byte, 1},
    {"attenuation.value", Kind::Word, 1},
    {"flags", Kind::Word, 1},
    {"capacitance", Kind::Word, 1},
    {"delay", Kind::Word, 1},
    {"skew", Kind::Word, 1},
    {"impedanceUpper", Kind::Word, 1},
    {"impedanceLower", Kind::Word, 1},
    {"lengthUpper", Kind::Word, 1},
    {"lengthLower", Kind::Word, 1},
    {"loopResistance", Kind::Word, 1},
    {"module", Kind::Byte, 1},
    {"moduleSpare", Kind::Byte, 1},
    {"pairCodes", Kind::Byte, 4},
    {"pinout", Kind::Byte, 1},
    {"pinoutSpare", Kind::Byte, 1},
    {"nvp", Kind::Word, 4},
    {"returnLoss.table", Kind::Word, 13},
    {"returnLoss.value", Kind::Word, 1},
    {"returnLoss.model", Kind::Byte, 1},
    {"returnLoss.spare", Kind::Byte, 1},
    {"frequencies", Kind::Word, 5},
    {"elfext.table", Kind::Word, 13},
    {"elfext.value", Kind::Word, 1},
    {"elfext.model", Kind::Byte, 1},
    {"elfext.spare", Kind::Byte, 1},
    {"next.table", Kind::Word, 13},
    {"next.value", Kind::Word, 1},
    {"next.model", Kind::Byte, 1},
    {"next.spare", Kind::Byte, 1},
    {"info", Kind::Word, 1},
    {"allowance", Kind::Byte, 1},
    {"allowanceSpare", Kind::Byte, 1},
};
// CableRecord checks every written cable record against this size, and CustomImage fills each
// empty slot with this many zeros.
constexpr std::size_t kCableRecordBytes = 240;
constexpr std::size_t kCustomRecords = 10;

void PutBigEndian(std::string& out, std::int64_t value, int bytes)
{
    // Writes the low bytes of value, most significant first, and drops higher bits. With 2 bytes,
    // 0x1234 gives 0x12 then 0x34, and 0x12345 gives 0x23 then 0x45.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::size_t RoundUp4(std::size_t n)
{
    // Example: 5 gives 8, 8 stays 8 and 0 stays 0.
    return (n + 3) & ~std::size_t{3};
}

// Writes fields in layout order from the named values. A name that no layout knows is
// refused; one of a section the flags leave out is simply not written.
class FieldWriter {
public:
    FieldWriter(const SimFields& fields, const std::set<std::string>& known) : m_fields(fields), m_known(known) {}

    void Put(const std::string& prefix, const Layout& layout)
    {
        for (const Field& field : layout) {
            const std::string name = prefix + field.name;
            if (field.kind == Kind::Text) {
                auto text = m_fields.texts.find(name);
                // Text longer than the field is cut; shorter or missing text is padded with NULs
                // to the field size.
                std::string bytes = text == m_fields.texts.end() ? std::string() : text->second.substr(0, field.count);
                bytes.resize(field.count, '\0');
                m_out += bytes;
                continue;
            }
            auto found = m_fields.numbers.find(name);
            const std::vector<std::int64_t> none;
            const std::vector<std::int64_t>& values = found == m_fields.numbers.end() ? none : found->second;
            // Fewer values than count are padded with zeros; more throw. Example: nvp given two
            // values writes them, then two zero words.
            if (values.size() > field.count) throw std::invalid_argument("too many values for " + name);
            const int width = field.kind == Kind::Word ? 2 : field.kind == Kind::Long ? 4 : 1;
            for (std::size_t i = 0; i < field.count; ++i) PutBigEndian(m_out, i < values.size() ? values[i] : 0, width);
        }
    }

    std::size_t Size() const { return m_out.size(); }

    std::string Finish() const
    {
        // Checks every name given, whether or not it was written. A misspelled name therefore
        // throws instead of reading as zero.
        for (const auto& [name, values] : m_fields.numbers)
            if (!m_known.count(name)) throw std::invalid_argument("no field is named " + name);
        for (const auto& [name, text] : m_fields.texts)
            if (!m_known.count(name)) throw std::invalid_argument("no field is named " + name);
        return m_out;
    }

private:
    const SimFields& m_fields;
    const std::set<std::string>& m_known;
    std::string m_out;
};

// Example: wiremap gives "wiremap.", next with repeat 1 gives "next.end1.", and elfext with repeat
// 0 gives "elfext.set0.".
std::string SectionPrefix(const Section& section, int repeat)
{
    std::string prefix = std::string(section.name) + ".";
    if (section.repeat == Repeat::Ends) prefix += "end" + std::to_string(repeat) + ".";
    if (section.repeat == Repeat::Sets) prefix += "set" + std::to_string(repeat) + ".";
    return prefix;
}

const std::set<std::string>& KnownTestFields()
{
    // Built once. It holds the fixed-part names bare and each section's names under every prefix
    // the section can take, two prefixes for Ends and Sets. A set1 name is therefore accepted even
    // when a test has one set.
    static const std::set<std::string> known = [] {
        std::set<std::string> names;
        for (const Field& f : kFixedPart) names.insert(f.name);
        for (const Section& section : kSections)
            for (int r = 0; r < (section.repeat == Repeat::Once ? 1 : 2); ++r)
                for (const Field& f : section.fields) names.insert(SectionPrefix(section, r) + f.name);
        return names;
    }();
    return known;
}

const std::set<std::string>& KnownCableFields()
{
    static const std::set<std::string> known = [] {
        std::set<std::string> names;
        for (const Field& f : kCableRecord) names.insert(f.name);
        return names;
    }();
    return known;
}

std::int64_t Number(const SimFields& fields, const std::string& name)
{
    auto it = fields.numbers.find(name);
    // A missing or empty entry reads as 0. With no flags given, only the always-written section
    // follows the fixed part.
    return it == fields.numbers.end() || it->second.empty() ? 0 : it->second[0];
}

std::string Record(std::size_t kind, std::string body)
{
    // Padding to 4 keeps the low two bits of the length free, and the header ORs the kind into
    // them. Example: a 5-byte body with kind 3 is padded to 8 and gets the header 0x000B.
    body.resize(RoundUp4(body.size()), '\0');
    if (body.size() > 0xFFFC) throw std::invalid_argument("a record body is at most 65532 bytes");
    std::string out;
    // Only the low two bits of kind are kept.
    PutBigEndian(out, static_cast<std::int64_t>(body.size() | (kind & 3)), 2);
    return out + body;
}

}  // namespace

std::string CQuorvexImageBuilder::TestBody(const SimImageTest& test)
{
    if (test.sets < 1 || test.sets > 2) throw std::invalid_argument("the repeated sections come once or twice");
    SimFields fields = test.fields;
    // first defaults to 0x8000 unless the test sets it.
    if (!fields.numbers.count("first")) fields.Set("first", 0x8000);
    FieldWriter writer(fields, KnownTestFields());
    writer.Put("", kFixedPart);
    if (writer.Size() != kFixedPartBytes) throw std::logic_error("the fixed part's layout is not 122 bytes");
    const std::int64_t flags = Number(fields, "flags");
    for (const Section& section : kSections) {
        if (!section.always && (flags & section.flag) == 0) continue;
        // Example: next is written twice whatever sets holds; elfext is written once or twice, as
        // sets says.
        const int repeats = section.repeat == Repeat::Ends ? 2 : section.repeat == Repeat::Sets ? test.sets : 1;
        for (int r = 0; r < repeats; ++r) writer.Put(SectionPrefix(section, r), section.fields);
    }
    std::string body = writer.Finish();
    // Example: with no flags the body is the 122-byte fixed part plus the 10-byte length section,
    // 132 bytes. Adding the 2 slack bytes and rounding gives 136, so 4 zero bytes are appended.
    // lengthAdjust then shifts that length by a multiple of 4.
    const long length = static_cast<long>(RoundUp4(body.size() + kRecordSlack)) + test.lengthAdjust;
    if (length < 0 || length % 4 != 0) throw std::invalid_argument("a body length is a multiple of 4");
    body.resize(static_cast<std::size_t>(length), '\0');
    return body;
}

std::string CQuorvexImageBuilder::CableRecord(const SimFields& cable)
{
    FieldWriter writer(cable, KnownCableFields());
    writer.Put("", kCableRecord);
    std::string record = writer.Finish();
    if (record.size() != kCableRecordBytes) throw std::logic_error("the cable record layout is not 240 bytes");
    return record;
}

CQuorvexImageBuilder& CQuorvexImageBuilder::Job(int number, const std::string& name, bool active)
{
    std::string body;
    // The number is masked to 15 bits; the name follows, ended by a NUL.
    PutBigEndian(body, number & 0x7FFF, 2);
    body += name;
    body += '\0';
    // Kind 3 marks an active job, 2 an inactive one.
    m_records += Record(active ? 3 : 2, body);
    return *this;
}

CQuorvexImageBuilder& CQuorvexImageBuilder::Test(const SimImageTest& test)
{
    const std::string body = TestBody(test);
    std::string header;
    // TestBody returns lengths that are multiples of 4, so the kind fits in the low two bits as in
    // Record. The body is not padded again here.
    PutBigEndian(header, static_cast<std::int64_t>(body.size() | (test.active ? 3 : 2)), 2);
    if (body.size() > 0xFFFC) throw std::invalid_argument("a record body is at most 65532 bytes");
    m_records += header + body;
    return *this;
}

CQuorvexImageBuilder& CQuorvexImageBuilder::Raw(int kind, const std::string& body)
{
    // Lets a test add a record of any kind with its own body, padded and tagged like the other
    // records.
    m_records += Record(static_cast<std::size_t>(kind), body);
    return *this;
}

CQuorvexImageBuilder& CQuorvexImageBuilder::Cable(const SimFields& cable)
{
    m_cables.push_back(CableRecord(cable));
    return *this;
}

CQuorvexImageBuilder& CQuorvexImageBuilder::Custom(int index, const SimFields& cable)
{
    if (index < 0 || index >= static_cast<int>(kCustomRecords)) throw std::invalid_argument("custom cables are 0-9");
    // Setting a slot again replaces its earlier record.
    m_custom[index] = CableRecord(cable);
    return *this;
}

std::string CQuorvexImageBuilder::TestImage() const
{
    return m_records + "\xFF\xFF";
}

std::string CQuorvexImageBuilder::CableImage() const
{
    std::string out;
    // Cables appear in the order they were added, 240 bytes each.
    for (const std::string& record : m_cables) out += record;
    return out;
}

std::string CQuorvexImageBuilder::CustomImage() const
{
    std::string out;
    // Always ten slots, 2400 bytes, with every unset slot all zero.
    for (int i = 0; i < static_cast<int>(kCustomRecords); ++i) {
        auto it = m_custom.find(i);
        out += it == m_custom.end() ? std::string(kCableRecordBytes, '\0') : it->second;
    }
    return out;
}

void CQuorvexImageBuilder::Install(CTesterSim& sim) const
{
    // Replaces any images the simulator held under these names.
    sim.m_images["SYM"] = TestImage();
    sim.m_images["SYC"] = CableImage();
    sim.m_images["SYCC"] = CustomImage();
}

bool CQuorvexImageBuilder::WriteScenarioImages(const std::string& scenarioFolder) const
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(scenarioFolder) / "images";
    // An existing folder is not an error. A failure to create it returns false before any file is
    // written.
    fs::create_directories(folder, ec);
    if (ec) return false;
    const std::pair<const char*, std::string> images[] = {
        {"SYM", TestImage()}, {"SYC", CableImage()}, {"SYCC", CustomImage()}};
    for (const auto& [name, bytes] : images) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Returns false at the first file that fails; files written before it stay.
        if (!out.flush()) return false;
    }
    return true;
}
