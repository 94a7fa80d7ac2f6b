#include "platform/xbase/MemoFile.h"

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
    m.m_nextFree = GetU32(head);
    Result<std::uint64_t> size = m.m_file.Size();
    if (!size.ok()) return size.status();
    // Other writers may leave the last memo's block unpadded; never write over it.
    const std::uint64_t blocksInFile = (*size + kMemoBlockSize - 1) / kMemoBlockSize;
    if (m.m_nextFree == 0 || m.m_nextFree < blocksInFile) m.m_nextFree = static_cast<std::uint32_t>(std::max<std::uint64_t>(blocksInFile, 1));
    return m;
}

Status CMemoFile::CreateEmpty(const std::string& path) { return ReplaceFile(path, EmptyImage()); }

Status CMemoFile::Read(std::uint32_t block, std::string& out) const
{
    out.clear();
    if (block == 0) return {};
    std::uint64_t offset = std::uint64_t{block} * kMemoBlockSize;
    char buf[kMemoBlockSize * 8];
    while (true) {
        std::size_t got = 0;
        if (Status st = m_file.ReadAt(offset, buf, sizeof buf, got); !st.ok()) return st;
        std::string_view chunk(buf, got);
        if (std::size_t end = chunk.find(kMemoEnd); end != std::string_view::npos) {
            out.append(chunk.substr(0, end));
            return {};
        }
        if (got < sizeof buf)
            return Status::BadFormat(m_file.Path() + ": memo at block " + std::to_string(block) +
                                               (out.empty() && got == 0 ? " lies past the end of the file" : " has no end mark"));
        out.append(chunk);
        offset += got;
    }
}

Status CMemoFile::Append(std::string_view text, std::uint32_t& block)
{
    const std::uint32_t blocks = BlocksFor(text.size());
    if (std::uint64_t{m_nextFree} + blocks > 0xFFFFFFFFu) return Status::Range(m_file.Path() + ": memo file is full");
    // The memo first, then the header: stopped in between, the file reads as before.
    if (Status st = m_file.WriteAt(std::uint64_t{m_nextFree} * kMemoBlockSize, MemoImage(text)); !st.ok()) return st;
    char head[4];
    PutU32(head, m_nextFree + blocks);
    if (Status st = m_file.WriteAt(kMemoNextFree, std::string_view(head, 4)); !st.ok()) return st;
    block = m_nextFree;
    m_nextFree += blocks;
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
