#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <optional>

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

// The cp1252 bytes that Windows leaves undefined: ToUtf8 gives each the code point of its
// value, and FromUtf8 takes that code point back to the byte, so such a text survives a
// read and a write unchanged.
bool IsUndefinedCp1252(unsigned codePoint)
{
    return codePoint == 0x81 || codePoint == 0x8D || codePoint == 0x8F || codePoint == 0x90 || codePoint == 0x9D;
}

// A cp932 byte that starts no character (0x80, 0xA0, 0xFD-0xFF, or a lead byte whose pair is
// undefined) reads as a private-use code point U+F780-U+F7FF, which iconv's CP932 never
// produces nor takes, and is written back as that byte: tester text survives byte for byte.
constexpr unsigned kCp932KeptByteBase = 0xF700;
bool IsKeptCp932Byte(unsigned codePoint)
{
    return codePoint >= kCp932KeptByteBase + 0x80 && codePoint <= kCp932KeptByteBase + 0xFF;
}

// The UTF-8 character starting at p (at most `left` bytes): its bytes and code point, or
// nullopt for a malformed sequence.
struct Utf8Char {
    std::string_view bytes;
    unsigned codePoint;
};
std::optional<Utf8Char> ReadUtf8Char(const unsigned char* p, std::size_t left)
{
    const std::size_t len = Utf8Length(*p);
    if (len == 1 && *p >= 0x80) return std::nullopt;
    if (len > left) return std::nullopt;
    unsigned cp = len == 1 ? *p : len == 2 ? (*p & 0x1F) : len == 3 ? (*p & 0x0F) : (*p & 0x07);
    for (std::size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return Utf8Char{{reinterpret_cast<const char*>(p), len}, cp};
}

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";  // U+FFFD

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

// UTF-8 to stored bytes; `onRefused` hears of each character the code page lacks (nullopt for
// a malformed sequence) and appends what stands in for it.
template <typename OnRefused>
std::string StoreUtf8(std::string_view utf8, CodePage cp, OnRefused onRefused)
{
    return Convert(Descriptor(cp, false), utf8, [cp, &onRefused](std::string& out, const unsigned char* p, std::size_t left) {
        const std::optional<Utf8Char> c = ReadUtf8Char(p, left);
        if (c && cp == CodePage::Cp1252 && IsUndefinedCp1252(c->codePoint)) {
            out += static_cast<char>(c->codePoint);
            return c->bytes.size();
        }
        if (c && cp == CodePage::Cp932 && IsKeptCp932Byte(c->codePoint)) {
            out += static_cast<char>(c->codePoint - kCp932KeptByteBase);
            return c->bytes.size();
        }
        onRefused(out, c);
        return c ? c->bytes.size() : std::size_t{1};
    });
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
    return Convert(Descriptor(cp, true), stored, [cp](std::string& out, const unsigned char* p, std::size_t) {
        if (cp == CodePage::Cp1252) {
            AppendCodePoint(out, *p);  // 0x81, 0x8D, 0x8F, 0x90, 0x9D: the C1 control of that value
            return std::size_t{1};
        }
        AppendCodePoint(out, kCp932KeptByteBase + *p);  // the byte alone; what follows is read afresh
        return std::size_t{1};
    });
}

std::string FromUtf8(std::string_view utf8, CodePage cp)
{
    if (IsAscii(utf8)) return std::string(utf8);
    return StoreUtf8(utf8, cp, [](std::string& out, const std::optional<Utf8Char>&) { out += '?'; });
}

std::vector<std::string> UnstorableCharacters(std::string_view utf8, CodePage cp)
{
    std::vector<std::string> refused;
    if (IsAscii(utf8)) return refused;
    StoreUtf8(utf8, cp, [&refused](std::string&, const std::optional<Utf8Char>& c) {
        std::string text(c ? c->bytes : kReplacementChar);
        if (std::find(refused.begin(), refused.end(), text) == refused.end()) refused.push_back(std::move(text));
    });
    return refused;
}

Result<std::string> FromUtf8Checked(std::string_view utf8, CodePage cp)
{
    const std::vector<std::string> refused = UnstorableCharacters(utf8, cp);
    if (refused.empty()) return FromUtf8(utf8, cp);
    return Status::BadFormat(std::string(cp == CodePage::Cp932 ? "cp932" : "cp1252") + " cannot hold " +
                             QuoteCharacters(refused));
}

std::string QuoteCharacters(const std::vector<std::string>& characters)
{
    std::string quoted;
    for (const std::string& c : characters) quoted += (quoted.empty() ? "\"" : " \"") + c + "\"";
    return quoted;
}

std::size_t StoredLength(std::string_view utf8, CodePage cp) { return FromUtf8(utf8, cp).size(); }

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
