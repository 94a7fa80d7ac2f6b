#include "platform/xbase/MemoFile.h"

#include <algorithm>

#include "platform/Durability.h"
#include "platform/xbase/MemoFormat.h"

namespace xbase {

namespace {

std::uint32_t BlocksFor(std::size_t textSize) { return static_cast<std::uint32_t>((textSize + 2 + kMemoBlockSize - 1) / kMemoBlockSize); }

std::string MemoImage(std::string_view text)
{
    std::string bytes(text);
    bytes += kMemoEnd;
    bytes += kMemoEnd;
    bytes.resize(std::size_t{BlocksFor(text.size())} * kMemoBlockSize, '\0');
    return bytes;
}

}  // namespace

std::string CMemoFile::EmptyImage()
{
    std::string image(kMemoBlockSize, '\0');
    PutU32(image.data() + kMemoNextFree, 1);
    image[kMemoVersionMark] = static_cast<char>(kMemoVersion3);
    return image;
}

Result<CMemoFile> CMemoFile::Open(const std::string& path)
{
    CMemoFile m;
    if (Status st = m.m_file.Open(path); !st.ok()) return st;
    char head[4];
    if (Status st = m.m_file.ReadExact(kMemoNextFree, head, sizeof head); !st.ok())
        return Status::BadFormat(path + ": no memo file header");
    const std::uint32_t stored = GetU32(head);
    Result<std::uint64_t> blocks = m.BlocksInFile();
    if (!blocks.ok()) return blocks.status();
    // A next-free block far past the end is damage: trusting it would make the next write a
    // sparse giant that fills the disk when copied. A little past it is what a power cut leaves
    // when the header reached the disk and the memos appended since the last sync did not; the
    // gap stays, so that no row naming a lost block is given another row's memo.
    if (stored > *blocks + kMemoReadLimit / kMemoBlockSize)
        return Status::BadFormat(path + ": damaged memo file, its next free block " + std::to_string(stored) +
                                 " lies past the end of the file (" + std::to_string(*blocks) + " blocks)");
    m.m_lostUpTo = stored;
    return m;
}

Status CMemoFile::CreateEmpty(const std::string& path) { return durability::ReplaceFile(path, EmptyImage()); }

Result<std::uint64_t> CMemoFile::BlocksInFile() const
{
    Result<std::uint64_t> size = m_file.Size();
    if (!size.ok()) return size.status();
    // Other writers may leave the last memo's block unpadded: round up, never write over it.
    return std::max<std::uint64_t>((*size + kMemoBlockSize - 1) / kMemoBlockSize, 1);
}

Status CMemoFile::Read(std::uint32_t block, std::string& out) const
{
    MemoDamage unused;
    return Read(block, out, unused);
}

Status CMemoFile::Read(std::uint32_t block, std::string& out, MemoDamage& damage) const
{
    out.clear();
    damage = MemoDamage::None;
    if (block == 0) return {};
    const std::string at = m_file.Path() + ": memo at block " + std::to_string(block);
    auto damaged = [&](MemoDamage why, const std::string& what) {
        damage = why;
        return Status::BadFormat(at + what);
    };
    std::uint64_t offset = std::uint64_t{block} * kMemoBlockSize;
    char buf[kMemoBlockSize * 8];
    while (true) {
        if (out.size() >= kMemoReadLimit)
            return damaged(MemoDamage::NoEndMark, " has no end mark within " + std::to_string(kMemoReadLimit) + " bytes");
        std::size_t got = 0;
        if (Status st = m_file.ReadAt(offset, buf, sizeof buf, got); !st.ok()) {
            damage = MemoDamage::ReadFailed;
            return st;
        }
        std::string_view chunk(buf, got);
        const std::size_t end = chunk.find(kMemoEnd);
        // No text holds a NUL byte: one before the end mark is the padding of a block whose
        // memo lost its end mark, and what follows is another memo's.
        if (chunk.substr(0, end).find('\0') != std::string_view::npos)
            return damaged(MemoDamage::NoEndMark, " has no end mark before the padding of its block");
        if (end != std::string_view::npos) {
            out.append(chunk.substr(0, end));
            return {};
        }
        if (got < sizeof buf) {
            if (out.empty() && got == 0) return damaged(MemoDamage::PastEnd, " lies past the end of the file");
            return damaged(MemoDamage::NoEndMark, " has no end mark");
        }
        out.append(chunk);
        offset += got;
    }
}

bool CMemoFile::LooksDamaged() const
{
    Result<std::uint64_t> blocks = BlocksInFile();
    if (!blocks.ok() || m_lostUpTo > *blocks) return true;
    // Memos lie one after another from block 1, each from a block boundary to its end mark,
    // padding after it to the next boundary: one pass over the file, a block at a time.
    const std::uint64_t end = m_lostUpTo * kMemoBlockSize;
    std::string buf(kMemoBlockSize * 128, '\0');
    bool inMemo = false;  // in a memo's text; false in the padding after its end mark
    std::size_t memoBytes = 0;
    for (std::uint64_t offset = kMemoBlockSize; offset < end;) {
        std::size_t got = 0;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), end - offset));
        if (!m_file.ReadAt(offset, buf.data(), want, got).ok() || got == 0) return true;
        for (std::size_t i = 0; i < got; ++i) {
            if (!inMemo && (offset + i) % kMemoBlockSize == 0) {
                inMemo = true;
                memoBytes = 0;
            }
            if (!inMemo) continue;
            if (buf[i] == kMemoEnd) inMemo = false;
            else if (buf[i] == '\0' || ++memoBytes >= kMemoReadLimit) return true;
        }
        offset += got;
    }
    return inMemo;  // the last memo runs up to the next free block without its end mark
}

Status CMemoFile::Append(std::string_view text, std::uint32_t& block)
{
    const std::uint32_t blocks = BlocksFor(text.size());
    // New memos go where the file ends as its size says, whatever the header claims, or past
    // the blocks a power cut lost.
    Result<std::uint64_t> at = BlocksInFile();
    if (!at.ok()) return at.status();
    at = std::max(*at, m_lostUpTo);
    if (*at + blocks > 0xFFFFFFFFu) return Status::Range(m_file.Path() + ": memo file is full");
    // The memo first, then the header: stopped in between, the file reads as before.
    if (Status st = m_file.WriteAt(*at * kMemoBlockSize, MemoImage(text)); !st.ok()) return st;
    char head[4];
    PutU32(head, static_cast<std::uint32_t>(*at + blocks));
    if (Status st = m_file.WriteAt(kMemoNextFree, std::string_view(head, 4)); !st.ok()) return st;
    block = static_cast<std::uint32_t>(*at);
    return {};
}

std::string CMemoFile::Blocks(std::string_view text) { return MemoImage(text); }

std::int64_t MemoBlockOf(std::string_view stored)
{
    std::int64_t value = 0;
    bool digits = false, after = false;
    for (char c : stored) {
        if (c == ' ' || c == '\0') {
            after = digits;  // blanks may lead or trail, not split the number
            continue;
        }
        if (c < '0' || c > '9' || after) return -1;
        digits = true;
        value = value * 10 + (c - '0');
        if (value > 0xFFFFFFFFll) return -1;
    }
    return value;
}

std::string MemoReference(std::uint32_t block)
{
    if (block == 0) return std::string(10, ' ');
    std::string digits = std::to_string(block);
    return std::string(10 - digits.size(), ' ') + digits;
}

}  // namespace xbase
