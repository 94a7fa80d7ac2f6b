/*
 * Reads, checks and builds dBASE III table headers and gives record access to one open table file.
 * Open parses the header, then lowers the row count to the whole rows the file holds and to the
 * rows actually written, noting how many rows it left out. Reads go through a few read-ahead
 * blocks, the least recently used one refilled on a miss. Appended rows gather in memory (m_tail)
 * past m_onDisk and are written when 256 KiB gather or at Flush, which then writes the header's
 * count and date. m_count counts every row including the tail, m_onDisk the rows in the file, and
 * m_headerCount what the header states.
 */
#include "platform/xbase/DbfFile.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "platform/Durability.h"
#include "platform/xbase/DbfFormat.h"

namespace xbase {

namespace {

// Accepts 1 to kMaxFieldNameLength characters, a letter first and then letters, digits or '_'; for
// example "A1_B" passes and "_ID" or "A-B" fail.
bool ValidFieldName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxFieldNameLength) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Upper-cases byte by byte through unsigned char, since std::toupper is undefined for negative
// char values.
std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Fills the header's three date bytes: years since 1900 (tm_year) wrapped at 256, the month 1 to
// 12, and the day.
void PutToday(char* p)
{
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    ::localtime_r(&now, &tm);
    p[0] = static_cast<char>(tm.tm_year % 256);
    p[1] = static_cast<char>(tm.tm_mon + 1);
    p[2] = static_cast<char>(tm.tm_mday);
}

}  // namespace

// Walks the field descriptors from kHdrSize up to the end mark, giving each field its offset in
// the row, and refuses any header whose field widths do not add up to its record length.
Result<DbfHeader> ParseDbfHeader(std::string_view bytes)
{
    if (bytes.size() < kHdrSize + 1) return Status::BadFormat("shorter than a table header");
    DbfHeader h;
    h.version = static_cast<std::uint8_t>(bytes[kHdrVersion]);
    if (h.version != kDbfVersionPlain && h.version != kDbfVersionMemo)
        return Status::BadFormat("version byte " + std::to_string(h.version) + " is not dBASE III");
    h.recordCount = GetU32(bytes.data() + kHdrRecordCount);
    h.headerLength = GetU16(bytes.data() + kHdrHeaderLength);
    h.recordLength = GetU16(bytes.data() + kHdrRecordLength);
    h.driver = static_cast<std::uint8_t>(bytes[kHdrDriver]);
    // The header must hold at least one descriptor and the end mark, and must lie within `bytes`,
    // so the descriptor loop never reads past the bytes given.
    if (h.headerLength < kHdrSize + kFieldDescSize + 1 || h.headerLength > bytes.size())
        return Status::BadFormat("header length " + std::to_string(h.headerLength));

    std::size_t pos = kHdrSize;
    // Offsets start at 1 because byte 0 of each row is the deletion flag; widths 10 and 8 give
    // offsets 1 and 11 and a record length of 19.
    std::uint32_t offset = 1;
    bool hasMemo = false;
    while (true) {
        if (pos >= h.headerLength) return Status::BadFormat("no end mark after the field descriptors");
        if (static_cast<std::uint8_t>(bytes[pos]) == kHeaderTerminator) break;
        if (pos + kFieldDescSize > h.headerLength)
            return Status::BadFormat("field descriptor at " + std::to_string(pos) + " runs past the header");
        const char* d = bytes.data() + pos;
        std::string_view rawName(d + kFieldName, kFieldNameSize);
        // The name ends at its first NUL; without one, find gives npos and min keeps all
        // kFieldNameSize bytes.
        rawName = rawName.substr(0, std::min(rawName.find('\0'), rawName.size()));
        DbfField f;
        f.info.name = Upper(rawName);
        f.info.type = static_cast<FieldType>(d[kFieldType]);
        f.info.width = static_cast<std::uint8_t>(d[kFieldWidth]);
        // The 16-bit cast cannot lose bits in an accepted header, because the final offset must
        // equal the 16-bit record length and earlier offsets are smaller.
        f.offset = static_cast<std::uint16_t>(offset);
        if (!ValidFieldName(f.info.name))
            return Status::BadFormat("field name at " + std::to_string(pos) + " is not valid");
        // Only C, D and M fields are accepted; any other type is reported as unsupported rather
        // than as damage.
        switch (f.info.type) {
        case FieldType::Character:
            if (f.info.width == 0) return Status::BadFormat("field " + f.info.name + " has width 0");
            break;
        case FieldType::Date:
            if (f.info.width != kDateWidth) return Status::BadFormat("date field " + f.info.name + " is not 8 wide");
            break;
        case FieldType::Memo:
            if (f.info.width != kMemoWidth) return Status::BadFormat("memo field " + f.info.name + " is not 10 wide");
            hasMemo = true;
            break;
        default:
            return Status::Unsupported("field " + f.info.name + " has type '" + std::string(1, d[kFieldType]) + "'");
        }
        offset += f.info.width;
        h.fields.push_back(std::move(f));
        pos += kFieldDescSize;
    }
    if (h.fields.empty()) return Status::BadFormat("no fields");
    if (offset != h.recordLength)
        return Status::BadFormat("record length " + std::to_string(h.recordLength) + " is not the sum of the fields, " +
                                           std::to_string(offset));
    if (hasMemo && h.version != kDbfVersionMemo)
        return Status::BadFormat("memo field in a table marked without memo file");
    return h;
}

// The header is kHdrSize bytes, one descriptor per field and the end mark; Date and Memo widths
// are forced to their fixed values whatever the caller gave, and the record length includes the
// deletion flag.
Result<std::string> BuildDbfHeader(const std::vector<FieldInfo>& fields, std::uint8_t driver, std::uint32_t recordCount)
{
    if (fields.empty() || fields.size() > kMaxFields) return Status::Range("a table needs 1 to 255 fields");
    // Zero-filled, so the unused name bytes and the reserved header bytes stay 0.
    std::string h(kHdrSize + kFieldDescSize * fields.size() + 1, '\0');
    std::size_t recordLength = 1;
    bool hasMemo = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldInfo& f = fields[i];
        std::string name = Upper(f.name);
        if (!ValidFieldName(name)) return Status::Range("field name \"" + f.name + "\" is not valid");
        // Names are compared after upper-casing, so "Name" and "NAME" clash.
        for (std::size_t j = 0; j < i; ++j)
            if (Upper(fields[j].name) == name) return Status::Range("field " + name + " appears twice");
        std::uint8_t width = f.width;
        switch (f.type) {
        case FieldType::Character:
            if (width == 0 || width > 254) return Status::Range("field " + name + " needs a width of 1 to 254");
            break;
        case FieldType::Date: width = kDateWidth; break;
        case FieldType::Memo: width = kMemoWidth; hasMemo = true; break;
        default: return Status::Unsupported("field " + name + " has a type other than C, D or M");
        }
        char* d = h.data() + kHdrSize + i * kFieldDescSize;
        name.copy(d + kFieldName, name.size());
        d[kFieldType] = static_cast<char>(f.type);
        d[kFieldWidth] = static_cast<char>(width);
        recordLength += width;
    }
    if (recordLength > 0xFFFF) return Status::Range("record longer than 65,535 bytes");
    h[kHdrVersion] = static_cast<char>(hasMemo ? kDbfVersionMemo : kDbfVersionPlain);
    PutToday(h.data() + kHdrDate);
    PutU32(h.data() + kHdrRecordCount, recordCount);
    PutU16(h.data() + kHdrHeaderLength, static_cast<std::uint16_t>(h.size()));
    PutU16(h.data() + kHdrRecordLength, static_cast<std::uint16_t>(recordLength));
    h[kHdrDriver] = static_cast<char>(driver);
    h.back() = static_cast<char>(kHeaderTerminator);
    return h;
}

// Reads up to 4096 bytes and reads the whole header again only when its stated length is longer; a
// header claiming more bytes than the file holds is reported as a format fault.
Result<CDbfFile> CDbfFile::Open(const std::string& path)
{
    CDbfFile t;
    if (Status st = t.m_file.Open(path); !st.ok()) return st;
    Result<std::uint64_t> size = t.m_file.Size();
    if (!size.ok()) return size.status();
    // One read brings the header of any table of a few dozen fields; a longer one is read again.
    std::string bytes(4096, '\0');
    std::size_t got = 0;
    if (Status st = t.m_file.ReadAt(0, bytes.data(), bytes.size(), got); !st.ok()) return st;
    if (got < kHdrSize) return Status::BadFormat(path + ": shorter than a table header");
    const std::uint16_t headerLength = GetU16(bytes.data() + kHdrHeaderLength);
    if (headerLength > got) {
        bytes.resize(headerLength);
        if (Status st = t.m_file.ReadExact(0, bytes.data(), bytes.size()); !st.ok())
            return Status::BadFormat(path + ": " + st.message());
    } else {
        // Never shorter than kHdrSize, so a header length that is too small still reaches
        // ParseDbfHeader and is refused there.
        bytes.resize(std::max<std::size_t>(headerLength, kHdrSize));
    }
    Result<DbfHeader> h = ParseDbfHeader(bytes);
    if (!h.ok()) return h.status().Within(path);
    t.m_header = std::move(h.value());
    // Both reads above ensure the file is at least headerLength long, and an accepted record
    // length is at least 2. For example, a 1000-byte file with a 98-byte header and 50-byte rows
    // has room for 902 / 50 = 18 rows, so a header counting 20 is cut to 18.
    const std::uint64_t room = (*size - t.m_header.headerLength) / t.m_header.recordLength;
    t.m_count = t.m_header.recordCount;
    if (room < t.m_count) {
        t.m_count = static_cast<std::uint32_t>(room);
        t.m_countWasCut = true;
    }
    // Every row written begins with its deletion flag; rows that hold only zero bytes (the first
    // may hold the end mark) were counted and never written. Those lie at the end, so the first
    // of them is found by halving.
    const auto zeros = [&t](std::uint32_t recno) -> Result<bool> {
        std::string row(t.m_header.recordLength, '\0');
        const std::uint64_t at = t.m_header.headerLength + std::uint64_t{recno - 1} * t.m_header.recordLength;
        if (Status st = t.m_file.ReadExact(at, row.data(), row.size()); !st.ok()) return st;
        return row[0] != static_cast<char>(kLiveFlag) && row[0] != static_cast<char>(kDeletedFlag) &&
               row.find_first_not_of('\0', 1) == std::string::npos;
    };
    // Only the last counted row is tested first; when it was written, no search is made.
    Result<bool> lastIsZeros = t.m_count > 0 ? zeros(t.m_count) : Result<bool>(false);
    if (!lastIsZeros.ok()) return lastIsZeros.status().Within(path);
    if (*lastIsZeros) {
        // The loop keeps row `zero` unwritten and rows up to `written` taken as written until the
        // two are adjacent. With 8 rows and rows 6 to 8 zeros: mid 4 is written, mid 6 is zeros,
        // mid 5 is written, so zero is 6 and the count becomes 5.
        std::uint32_t written = 0, zero = t.m_count;  // rows up to `written` are taken as written
        while (written + 1 < zero) {
            const std::uint32_t mid = written + (zero - written) / 2;
            Result<bool> z = zeros(mid);
            if (!z.ok()) return z.status().Within(path);
            (*z ? zero : written) = mid;
        }
        t.m_zeroRowsFrom = zero;
        t.m_count = zero - 1;
        t.m_countWasCut = true;
    }
    // Right after opening the tail is empty, so the file, the header count and the row count
    // agree.
    t.m_onDisk = t.m_headerCount = t.m_count;
    if (t.m_countWasCut) {
        // Bytes of rows past those read: a row cut short, rows of zeros; the end mark after the
        // last whole one is none.
        const std::uint64_t length = t.m_header.recordLength;
        // Counts the bytes after the last kept row. A remainder of one byte is taken as the end
        // mark, and a partial row counts as a row: with 50-byte rows, 101 bytes give 2 and 120
        // bytes give 3.
        std::uint64_t past = *size - t.OffsetOf(t.m_count + 1);
        if (past % length == 1) --past;
        t.m_rowsLeftOut = static_cast<std::uint32_t>(std::min<std::uint64_t>((past + length - 1) / length, 0xFFFFFFFFu));
    }
    return t;
}

// A table with a count of 0 is just the header followed by the end mark.
Status CDbfFile::CreateEmpty(const std::string& path, const std::vector<FieldInfo>& fields, std::uint8_t driver)
{
    Result<std::string> header = BuildDbfHeader(fields, driver, 0);
    if (!header.ok()) return header.status();
    header.value() += static_cast<char>(kEndOfFile);
    return durability::ReplaceFile(path, *header);
}

namespace {
constexpr std::size_t kBlockBytes = 64 * 1024;     // rows read ahead for a long walk
constexpr std::size_t kFirstAheadBytes = 8 * 1024;  // and for the first step of one
// and after a row reached by a seek: a test's sub-tests or a sub-test's results; more is copied
// for nothing when a listing seeks one test after another
constexpr std::size_t kSeekAheadBytes = 2 * 1024;
constexpr std::size_t kTailBytes = 256 * 1024;  // appended rows held before they are written
}  // namespace

// Rows past m_onDisk are copied from the tail; the others come from a cached block, or from a
// block refilled from the file on a miss.
Status CDbfFile::ReadRecord(std::uint32_t recno, std::string& out) const
{
    if (recno < 1 || recno > m_count) return Status::Range(m_file.Path() + ": no record " + std::to_string(recno));
    const std::size_t length = m_header.recordLength;
    if (recno > m_onDisk) {
        out.assign(m_tail, std::size_t{recno - m_onDisk - 1} * length, length);
        return {};
    }
    // While looking for a block that holds the row, the loop also picks the one with the smallest
    // use stamp, which is the one refilled on a miss.
    int b = -1, oldest = 0;
    for (int i = 0; i < kBlocks; ++i) {
        if (m_blocks[i].Holds(recno)) b = i;
        if (m_blocks[i].used < m_blocks[oldest].used) oldest = i;
    }
    if (b < 0) {
        // A row read right after the last one read is a walk through neighbours: read ahead,
        // twice as far each time the walk goes on. Any other row comes with the few after it,
        // which a seek's short walk (a test's sub-tests, a sub-test's results) reads next.
        m_aheadBytes = recno == m_lastRead + 1 ? std::min(kBlockBytes, std::max(kFirstAheadBytes, 2 * m_aheadBytes))
                                               : kSeekAheadBytes;
        // At least one row is read, even when a row is longer than the read-ahead.
        const std::uint32_t ahead = static_cast<std::uint32_t>(std::max<std::size_t>(1, m_aheadBytes / length));
        // A block never reaches past the file's rows into the tail.
        const std::uint32_t rows = std::min<std::uint32_t>(m_onDisk - recno + 1, ahead);
        b = oldest;
        Block& block = m_blocks[b];
        block.rows.resize(std::size_t{rows} * length);
        // The block is marked empty, as WriteRecord does to drop one, so that a failed read leaves
        // it holding no row.
        block.first = 0;
        if (Status st = m_file.ReadExact(OffsetOf(recno), block.rows.data(), block.rows.size()); !st.ok()) return st;
        block.first = recno;
        block.count = rows;
    }
    Block& block = m_blocks[b];
    // Stamps come from a rising counter, so the smallest stamp marks the least recently used
    // block.
    block.used = ++m_reads;
    out.assign(block.rows, std::size_t{recno - block.first} * length, length);
    m_lastRead = recno;
    return {};
}

// Reads straight from the file and the tail, leaving the blocks and m_lastRead as they are. The
// range test avoids overflow in first + count: with 10 rows and a count of 3, first 8 passes and
// first 9 fails.
Status CDbfFile::ReadRecords(std::uint32_t first, std::uint32_t count, std::string& out) const
{
    if (first < 1 || count > m_count || first - 1 > m_count - count)
        return Status::Range(m_file.Path() + ": no record " + std::to_string(first));
    const std::size_t length = m_header.recordLength;
    out.resize(static_cast<std::size_t>(count) * length);
    // For example, with 10 rows on disk, first 9 and count 4, rows 9 and 10 come from the file and
    // rows 11 and 12 from the start of the tail.
    const std::uint32_t fromFile = first > m_onDisk ? 0 : std::min(count, m_onDisk - first + 1);
    if (fromFile > 0)
        if (Status st = m_file.ReadExact(OffsetOf(first), out.data(), std::size_t{fromFile} * length); !st.ok()) return st;
    if (fromFile < count) {
        const std::uint32_t firstInTail = first + fromFile;
        m_tail.copy(out.data() + std::size_t{fromFile} * length, std::size_t{count - fromFile} * length,
                    std::size_t{firstInTail - m_onDisk - 1} * length);
    }
    return {};
}

// A row on disk is written in place, and any block caching it is dropped so the next read fetches
// the new bytes. m_dirty makes Flush rewrite the header's date.
Status CDbfFile::WriteRecord(std::uint32_t recno, std::string_view record)
{
    if (recno < 1 || recno > m_count || record.size() != m_header.recordLength)
        return Status::Range(m_file.Path() + ": no record " + std::to_string(recno));
    if (recno > m_onDisk) {
        m_tail.replace(std::size_t{recno - m_onDisk - 1} * record.size(), record.size(), record);
        return {};
    }
    for (Block& block : m_blocks)
        if (block.Holds(recno)) block.first = 0;
    if (Status st = m_file.WriteAt(OffsetOf(recno), record); !st.ok()) return st;
    m_dirty = true;
    return {};
}

// The row joins the tail and counts at once, so ReadRecord serves it before it reaches the file.
// The count stops at 0xFFFFFFFF, the most the header's 32 bits can hold.
Status CDbfFile::AppendRecord(std::string_view record)
{
    if (record.size() != m_header.recordLength) return Status::Range(m_file.Path() + ": record of the wrong length");
    if (m_count == 0xFFFFFFFFu) return Status::Range(m_file.Path() + ": table is full");
    m_tail.append(record);
    ++m_count;
    return m_tail.size() >= kTailBytes ? WriteTail() : Status();
}

// On a failed write the end mark is taken off again and the tail is kept, with m_onDisk unchanged,
// so a later call writes the same rows at the same offset.
Status CDbfFile::WriteTail()
{
    if (m_tail.empty()) return {};
    // The rows and the end mark after them in one write; the header's count still leaves
    // them out, so a reader sees them only once Flush() has written it.
    m_tail += static_cast<char>(kEndOfFile);
    Status st = m_file.WriteAt(OffsetOf(m_onDisk + 1), m_tail);
    m_tail.pop_back();
    if (!st.ok()) return st;
    m_onDisk = m_count;
    m_tail.clear();
    m_dirty = true;
    return {};
}

// Nothing is written when no row in the file changed and the header already counts every row.
Status CDbfFile::Flush()
{
    if (Status st = WriteTail(); !st.ok()) return st;
    if (!m_dirty && m_headerCount == m_count) return {};
    if (Status st = WriteCountAndDate(); !st.ok()) return st;
    m_headerCount = m_count;
    m_dirty = false;
    return {};
}

// Flushes first so that tail rows reach the file, then cuts it after the kept rows, writes the end
// mark and rewrites the count, so the header and the file agree again.
Status CDbfFile::CutToRowsRead()
{
    if (!m_countWasCut) return {};
    if (Status st = Flush(); !st.ok()) return st;
    const std::uint64_t end = OffsetOf(m_count + 1);
    if (Status st = m_file.Truncate(end); !st.ok()) return st;
    if (Status st = m_file.WriteAt(end, std::string(1, static_cast<char>(kEndOfFile))); !st.ok()) return st;
    if (Status st = WriteCountAndDate(); !st.ok()) return st;
    m_header.recordCount = m_headerCount = m_count;
    m_countWasCut = false;
    m_zeroRowsFrom = m_rowsLeftOut = 0;
    return {};
}

// A single seven-byte write at kHdrDate: the three date bytes, then the 32-bit count placed right
// after them.
Status CDbfFile::WriteCountAndDate()
{
    char bytes[7];
    PutToday(bytes);
    PutU32(bytes + 3, m_count);
    return m_file.WriteAt(kHdrDate, std::string_view(bytes, sizeof bytes));
}

}  // namespace xbase
