#include "platform/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace {

bool IsAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

const char* IconvName(CodePage cp) { return cp == CodePage::Cp932 ? "CP932" : "CP1252"; }

// One cached conversion descriptor per direction and code page; the core runs on one thread,
// but tests may not, so each thread keeps its own.
iconv_t Descriptor(CodePage cp, bool toUtf8)
{
    thread_local iconv_t cache[2][2] = {{reinterpret_cast<iconv_t>(-1), reinterpret_cast<iconv_t>(-1)},
                                        {reinterpret_cast<iconv_t>(-1), reinterpret_cast<iconv_t>(-1)}};
    iconv_t& cd = cache[cp == CodePage::Cp932][toUtf8];
    if (cd == reinterpret_cast<iconv_t>(-1))
        cd = toUtf8 ? iconv_open("UTF-8", IconvName(cp)) : iconv_open(IconvName(cp), "UTF-8");
    else
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
    return cd;
}

void AppendCodePoint(std::string& out, unsigned cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the UTF-8 sequence starting with c (1 for a stray byte, so callers always move).
std::size_t Utf8Length(unsigned char c)
{
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

// Runs iconv over the input; on a byte sequence it cannot convert, `onBad` appends a
// replacement to `out` and says how many input bytes to skip.
template <typename OnBad>
std::string Convert(iconv_t cd, std::string_view in, OnBad onBad)
{
    std::string out;
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter in this C library: keep ASCII, mark the rest.
        for (unsigned char c : in) out += c < 0x80 ? static_cast<char>(c) : '?';
        return out;
    }
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        if (r != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (an incomplete sequence at the end): replace and go on.
        std::size_t skip = onBad(out, reinterpret_cast<unsigned char*>(src), srcLeft);
        if (skip > srcLeft) skip = srcLeft;
        src += skip;
        srcLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace

CodePage CodePageFromDriver(std::uint8_t driver)
{
    return driver == 0x13 || driver == 0x7B ? CodePage::Cp932 : CodePage::Cp1252;
}

std::uint8_t DriverFromCodePage(CodePage cp) { return cp == CodePage::Cp932 ? 0x13 : 0x03; }

bool IsLeadByte(unsigned char c, CodePage cp)
{
    return cp == CodePage::Cp932 && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
}

std::string ToUtf8(std::string_view stored, CodePage cp)
{
    if (IsAscii(stored)) return std::string(stored);
    return Convert(Descriptor(cp, true), stored, [cp](std::string& out, const unsigned char* p, std::size_t left) {
        if (cp == CodePage::Cp1252) {
            AppendCodePoint(out, *p);  // 0x81, 0x8D, 0x8F, 0x90, 0x9D: the C1 control of that value
            return std::size_t{1};
        }
        AppendCodePoint(out, 0xFFFD);
        return IsLeadByte(*p, cp) && left >= 2 ? std::size_t{2} : std::size_t{1};
    });
}

std::string FromUtf8(std::string_view utf8, CodePage cp)
{
    if (IsAscii(utf8)) return std::string(utf8);
    return Convert(Descriptor(cp, false), utf8, [](std::string& out, const unsigned char* p, std::size_t) {
        out += '?';
        return Utf8Length(*p);
    });
}

std::string_view CutToWidth(std::string_view stored, CodePage cp, std::size_t widthBytes)
{
    if (stored.size() <= widthBytes) return stored;
    std::size_t pos = 0;
    while (pos < widthBytes) {
        std::size_t len = IsLeadByte(static_cast<unsigned char>(stored[pos]), cp) ? 2 : 1;
        if (pos + len > widthBytes) break;
        pos += len;
    }
    return stored.substr(0, pos);
}
