// One dBASE III memo file (.dbt): reads whole memos and appends new ones. Layout in MemoFormat.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Result.h"
#include "platform/xbase/File.h"
#include "platform/xbase/Types.h"

namespace xbase {

class CMemoFile {
public:
    [[nodiscard]] static Result<CMemoFile> Open(const std::string& path);
    // Writes an empty memo file (block 0 only) through a new file renamed over `path`.
    [[nodiscard]] static Status CreateEmpty(const std::string& path);
    // The bytes of an empty memo file.
    static std::string EmptyImage();

    // The memo starting at `block` (>= 1), up to its end mark. BadFormat when the block lies
    // outside the file, or the memo runs into a NUL byte (the padding after a memo whose end
    // mark is lost), to the end of the file or past kMemoReadLimit bytes without an end mark;
    // `damage` then says which.
    [[nodiscard]] Status Read(std::uint32_t block, std::string& out) const;
    [[nodiscard]] Status Read(std::uint32_t block, std::string& out, MemoDamage& damage) const;
    // Whether the file shows damage by itself: its header names a next free block past its end
    // (the file was cut), or a memo between block 1 and the next free block lacks its end mark.
    // Reads the whole file; rows naming memos are not looked at.
    [[nodiscard]] bool LooksDamaged() const;
    // Appends the text as a new memo at the end of the file and sets the next free block after it.
    // `block` receives where it starts. The text must not hold the end mark 0x1A.
    [[nodiscard]] Status Append(std::string_view text, std::uint32_t& block);
    // The blocks a memo of this text occupies: the text, the end mark, padding to a block.
    static std::string Blocks(std::string_view text);

    const std::string& Path() const { return m_file.Path(); }

private:
    // The file's length in blocks, rounded up; at least 1 (the header).
    [[nodiscard]] Result<std::uint64_t> BlocksInFile() const;

    CFile m_file;
    // The header's next free block where it lies past the end: blocks named by rows whose
    // memos a power cut lost, which no new memo may take.
    std::uint64_t m_lostUpTo = 0;
};

// Reads a memo field's 10 stored characters: the block number, or 0 for none (blanks).
// -1 when they are not a number.
std::int64_t MemoBlockOf(std::string_view stored);
// The 10 stored characters for a block number (blanks for 0).
std::string MemoReference(std::uint32_t block);

}  // namespace xbase
