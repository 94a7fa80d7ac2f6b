#include "NtxWalk.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// Layout of the header and pages, as every NTX reader knows it.
constexpr std::size_t kPageSize = 1024;
constexpr std::size_t kHdrRoot = 4;
constexpr std::size_t kHdrKeySize = 14;
constexpr std::size_t kHdrMaxItems = 18;
constexpr std::size_t kHdrExpression = 22;
constexpr std::size_t kExpressionSize = 256;
constexpr std::size_t kHdrUnique = 278;
constexpr int kMaxDepth = 32;

std::uint16_t U16(const std::string& b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t U32(const std::string& b, std::size_t at)
{
    return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

class CWalker {
public:
    CWalker(const std::string& file, NtxContents& out) : m_file(file), m_out(out) {}

    std::string Walk(std::uint32_t offset, int depth)
    {
        if (depth > kMaxDepth) return "too many levels";
        if (offset == 0 || offset % kPageSize != 0 || offset + kPageSize > m_file.size())
            return "page offset " + std::to_string(offset) + " outside the file";
        if (!m_seen.insert(offset).second) return "page " + std::to_string(offset) + " reached twice";
        const std::string page = m_file.substr(offset, kPageSize);
        const std::uint16_t count = U16(page, 0);
        const std::size_t itemSize = 8u + m_out.keySize;
        if (count > m_maxItems || 2u + 2u * (count + 1u) > kPageSize)
            return "page " + std::to_string(offset) + " holds too many keys";
        for (std::size_t i = 0; i <= count; ++i) {
            const std::uint16_t at = U16(page, 2 + 2 * i);
            if (at + itemSize > kPageSize) return "item offset outside page " + std::to_string(offset);
            const std::uint32_t child = U32(page, at);
            if (child != 0)
                if (std::string e = Walk(child, depth + 1); !e.empty()) return e;
            if (i < count) m_out.entries.push_back({page.substr(at + 8, m_out.keySize), U32(page, at + 4)});
        }
        return {};
    }

    std::uint16_t m_maxItems = 0;

private:
    const std::string& m_file;
    NtxContents& m_out;
    std::set<std::uint32_t> m_seen;
};

}  // namespace

std::string WalkNtx(const std::string& path, NtxContents& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be opened";
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < kPageSize) return "shorter than its header";
    out = {};
    const std::string expr = file.substr(kHdrExpression, kExpressionSize);
    out.expression = expr.substr(0, expr.find('\0'));
    out.keySize = U16(file, kHdrKeySize);
    out.unique = file[kHdrUnique] != 0;
    if (out.keySize == 0 || 8u + out.keySize + 2 > kPageSize) return "bad key size";
    CWalker walker(file, out);
    walker.m_maxItems = U16(file, kHdrMaxItems);
    return walker.Walk(U32(file, kHdrRoot), 0);
}
