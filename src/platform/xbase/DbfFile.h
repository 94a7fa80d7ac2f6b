// One dBASE III+ table file (header, field descriptors, fixed-length records) as raw bytes;
// memos, indexes and code pages belong to other classes. Layout in DbfFormat.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/xbase/File.h"
#include "platform/xbase/Types.h"

namespace xbase {

struct DbfField {
    FieldInfo info;
    std::uint16_t offset = 0;  // in the record, after the deletion flag (so >= 1)
};

struct DbfHeader {
    std::uint8_t version = 0;
    std::uint8_t driver = 0;
    std::uint32_t recordCount = 0;   // as the header announces it
    std::uint16_t headerLength = 0;  // bytes before the first record
    std::uint16_t recordLength = 0;  // deletion flag included
    std::vector<DbfField> fields;
};

// Checks and decodes a header. `bytes` holds at least the fixed part and the descriptors (the
// caller reads headerLength bytes). BadFormat names the offending value; a field type other
// than C, D and M gives Unsupported.
[[nodiscard]] Result<DbfHeader> ParseDbfHeader(std::string_view bytes);
// The header bytes for a table of these fields (validated: names, types, widths).
[[nodiscard]] Result<std::string> BuildDbfHeader(const std::vector<FieldInfo>& fields, std::uint8_t driver,
                                                 std::uint32_t recordCount);

// Rows appended since the last Flush() are held in memory and written together, then the end
// mark, then the header's count and date: a process stopped at any point leaves the table as
// it was at the last flush, or with rows past the header's count, which readers ignore.
class CDbfFile {
public:
    // Opens and checks a table file. A record count larger than the file holds is cut to the
    // rows present, and rows counted but never written (only zero bytes, from one row to the
    // end: a file grown without its rows) are left out; CountWasCut() tells so.
    [[nodiscard]] static Result<CDbfFile> Open(const std::string& path);
    // Writes an empty table (header and end mark) through a new file renamed over `path`.
    [[nodiscard]] static Status CreateEmpty(const std::string& path, const std::vector<FieldInfo>& fields,
                                            std::uint8_t driver);

    const DbfHeader& Header() const { return m_header; }
    const std::vector<DbfField>& Fields() const { return m_header.fields; }
    // Rows, those not yet written included.
    std::uint32_t RecordCount() const { return m_count; }
    std::uint16_t RecordLength() const { return m_header.recordLength; }
    bool CountWasCut() const { return m_countWasCut; }
    // The header's count as found at the open, and the first of the rows that held only zero
    // bytes (0 when none did).
    std::uint32_t CountFound() const { return m_header.recordCount; }
    std::uint32_t ZeroRowsFrom() const { return m_zeroRowsFrom; }
    // In a table read in part: the rows past those read that the file holds bytes of (a row cut
    // short, rows of zeros).
    std::uint32_t RowsLeftOut() const { return m_rowsLeftOut; }
    const std::string& Path() const { return m_file.Path(); }
    CFile& File() { return m_file; }
    const CFile& File() const { return m_file; }

    // recno counts from 1. `out` receives RecordLength() bytes.
    [[nodiscard]] Status ReadRecord(std::uint32_t recno, std::string& out) const;
    // Reads `count` records from `first` into `out` (count x RecordLength() bytes).
    [[nodiscard]] Status ReadRecords(std::uint32_t first, std::uint32_t count, std::string& out) const;
    // A row already written goes to the file at once; a row appended since the last flush
    // changes in memory.
    [[nodiscard]] Status WriteRecord(std::uint32_t recno, std::string_view record);
    // Adds a row at the end, held in memory (many rows are written early, without the header).
    [[nodiscard]] Status AppendRecord(std::string_view record);
    // The appended rows and the end mark, then the header's count and date.
    [[nodiscard]] Status Flush();
    // For a table read in part (CountWasCut): the file cut to the rows read, the end mark after
    // them and the header counting them; the table is whole from then on.
    [[nodiscard]] Status CutToRowsRead();
    // Written to since the last flush.
    bool Dirty() const { return m_dirty || !m_tail.empty(); }

private:
    [[nodiscard]] Status WriteTail();
    [[nodiscard]] Status WriteCountAndDate();
    std::uint64_t OffsetOf(std::uint32_t recno) const
    {
        return m_header.headerLength + std::uint64_t{recno - 1} * m_header.recordLength;
    }

    CFile m_file;
    DbfHeader m_header;
    std::uint32_t m_count = 0;        // rows, the tail included
    std::uint32_t m_onDisk = 0;       // rows whose bytes are in the file
    std::uint32_t m_headerCount = 0;  // the count the header holds
    std::string m_tail;               // rows m_onDisk + 1 .. m_count
    bool m_dirty = false;             // the file changed since the header was written
    bool m_countWasCut = false;
    std::uint32_t m_zeroRowsFrom = 0;
    std::uint32_t m_rowsLeftOut = 0;
    // The last blocks of rows read, so that a walk through neighbouring rows reads the file
    // once per block rather than once per row, even while seeks elsewhere come between, and
    // rows visited out of their file order (a job's tests in label order) are read once.
    struct Block {
        std::string rows;
        std::uint32_t first = 0;  // its first row; 0 when empty
        std::uint32_t count = 0;
        std::uint64_t used = 0;   // when it was read from last
        bool Holds(std::uint32_t recno) const { return first != 0 && recno >= first && recno < first + count; }
    };
    static constexpr int kBlocks = 4;
    mutable Block m_blocks[kBlocks];
    mutable std::uint64_t m_reads = 0;
    mutable std::uint32_t m_lastRead = 0;
    mutable std::size_t m_aheadBytes = 0;  // how far the walk under way reads ahead
};

}  // namespace xbase
