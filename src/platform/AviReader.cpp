/*
 * Parses an AVI held in memory into decoded 0xFFRRGGBB frames. ChunkWalker steps through one list
 * body, checking each declared size against the bytes left. AviParser walks the RIFF body and
 * needs the 'hdrl' list before 'movi'. From 'hdrl' it takes the frame time and, from the first
 * video stream, a VideoFormat. It then decodes every stream-0 video chunk of 'movi' into a new
 * frame, with RLE8 frames drawing over one index buffer kept between frames. Any malformed chunk
 * stops the parse with a BadFormat naming its offset.
 */
#include "platform/AviReader.h"

#include <cstring>

#include "platform/WholeFile.h"

namespace {

// Compression codes of the bitmap header: 0 uncompressed, 1 RLE8.
constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionRle8 = 1;
// Minimum body sizes: the 'avih' header and the bitmap header at the start of 'strf'.
constexpr std::size_t kAviHeaderSize = 56;
constexpr std::size_t kBitmapInfoSize = 40;

// Reads four bytes little-endian at `at`; callers check the body's length first, as ReadFormat
// does against its 40-byte minimum.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint16_t(b[at] | b[at + 1] << 8);
}
bool IsFcc(std::span<const std::uint8_t> b, std::size_t at, const char* fcc)
{
    return std::memcmp(b.data() + at, fcc, 4) == 0;
}
// Printable form of a code for error messages; each byte outside 0x20 to 0x7E shows as '?'.
std::string FccText(std::span<const std::uint8_t> b, std::size_t at)
{
    std::string s;
    for (std::size_t i = 0; i < 4; ++i) s += (b[at + i] >= 0x20 && b[at + i] < 0x7F) ? char(b[at + i]) : '?';
    return s;
}

Status Bad(const std::string& what, std::size_t offset)
{
    return Status::BadFormat("AVI: " + what + " at offset " + std::to_string(offset));
}

// One chunk: its four-character code and its body, both inside the parent's body.
struct Chunk {
    // File offset of the chunk's four-character code; its size follows four bytes later.
    std::size_t fccAt = 0;
    std::span<const std::uint8_t> body;
    std::size_t bodyAt = 0;  // offset of the body in the whole file, for messages
};

// Walks the chunks of one list body; every declared size is checked against what is left.
class ChunkWalker {
public:
    // `begin` and `end` are file offsets bounding one list body, its list type already skipped.
    ChunkWalker(std::span<const std::uint8_t> file, std::size_t begin, std::size_t end)
        : m_file(file), m_pos(begin), m_end(end) {}
    // False at the end; a chunk that overruns its list is an error in `status`.
    bool Next(Chunk& chunk, Status& status)
    {
        if (m_pos >= m_end) return false;
        // Fewer than eight bytes left cannot hold a code and a size.
        if (m_end - m_pos < 8) {
            status = Bad("truncated chunk header", m_pos);
            return false;
        }
        std::uint32_t size = U32(m_file, m_pos + 4);
        // Subtracting instead of adding keeps a huge declared size from wrapping; m_end - m_pos is
        // at least 8 here.
        if (size > m_end - m_pos - 8) {
            status = Bad("chunk '" + FccText(m_file, m_pos) + "' larger than its list", m_pos);
            return false;
        }
        chunk.fccAt = m_pos;
        chunk.bodyAt = m_pos + 8;
        chunk.body = m_file.subspan(m_pos + 8, size);
        // Odd bodies carry one pad byte, so a 5-byte body advances 8 + 5 + 1 = 14. A pad past
        // `end` still ends the walk, because the next call sees m_pos >= m_end.
        m_pos += 8 + std::size_t(size) + (size & 1);
        return true;
    }

private:
    std::span<const std::uint8_t> m_file;
    std::size_t m_pos;
    std::size_t m_end;
};

struct VideoFormat {
    int width = 0;
    int height = 0;
    // A positive header height means rows are stored bottom-up; ReadFormat sets this from the
    // sign.
    bool bottomUp = true;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> palette;  // 0xFFRRGGBB
};

class AviParser {
public:
    explicit AviParser(std::span<const std::uint8_t> file) : m_file(file) {}

    Result<AviAnimation> Parse()
    {
        if (m_file.size() < 12 || !IsFcc(m_file, 0, "RIFF") || !IsFcc(m_file, 8, "AVI "))
            return Bad("not a RIFF AVI file", 0);
        // The RIFF size counts everything after its own 8-byte header, so the body ends at size +
        // 8.
        std::size_t riffEnd = std::size_t(U32(m_file, 4)) + 8;
        if (riffEnd > m_file.size()) return Bad("RIFF size past end of file", 4);

        Status st;
        Chunk c;
        ChunkWalker top(m_file, 12, riffEnd);
        bool haveHeader = false;
        bool haveMovie = false;
        while (top.Next(c, st)) {
            // Non-list chunks at the top, such as 'idx1' or 'JUNK', are skipped.
            if (!IsList(c)) continue;
            if (IsFcc(m_file, c.bodyAt, "hdrl")) {
                if (Status s = ReadHeaderList(c); !s.ok()) return s;
                haveHeader = true;
            } else if (IsFcc(m_file, c.bodyAt, "movi")) {
                if (!haveHeader) return Bad("movie list before the header list", c.fccAt);
                if (Status s = ReadMovieList(c); !s.ok()) return s;
                haveMovie = true;
            }
        }
        // A walker error ends the loop quietly; it is reported here.
        if (!st.ok()) return st;
        if (!haveHeader) return Bad("no header list", 12);
        // Header and movie lists are both needed, and at least one frame must be decoded.
        if (!haveMovie || m_anim.frames.empty()) return Bad("no frames", 12);
        return std::move(m_anim);
    }

private:
    // A list must hold its 4-byte list type, which every caller reads at bodyAt.
    bool IsList(const Chunk& c) const { return IsFcc(m_file, c.fccAt, "LIST") && c.body.size() >= 4; }

    Status ReadHeaderList(const Chunk& list)
    {
        Status st;
        Chunk c;
        // Starts after the list type.
        ChunkWalker walk(m_file, list.bodyAt + 4, list.bodyAt + list.body.size());
        bool haveVideo = false;
        while (walk.Next(c, st)) {
            if (IsFcc(m_file, c.fccAt, "avih")) {
                if (c.body.size() < kAviHeaderSize) return Bad("short 'avih'", c.fccAt);
                m_anim.microSecPerFrame = U32(c.body, 0);
            } else if (IsList(c) && IsFcc(m_file, c.bodyAt, "strl") && !haveVideo) {
                Status s = ReadStreamList(c, haveVideo);
                if (!s.ok()) return s;
            }
        }
        if (!st.ok()) return st;
        if (!haveVideo) return Bad("no video stream", list.fccAt);
        return Status::Ok();
    }

    Status ReadStreamList(const Chunk& list, bool& isVideo)
    {
        Status st;
        Chunk c;
        ChunkWalker walk(m_file, list.bodyAt + 4, list.bodyAt + list.body.size());
        while (walk.Next(c, st)) {
            if (IsFcc(m_file, c.fccAt, "strh")) {
                if (c.body.size() < 4) return Bad("short 'strh'", c.fccAt);
                // The flag is handed back through the reference, so the header list learns that a
                // video stream was found.
                isVideo = IsFcc(c.body, 0, "vids");
            } else if (IsFcc(m_file, c.fccAt, "strf") && isVideo) {
                // Returns at the video format; the rest of the stream list is left unread.
                return ReadFormat(c);
            }
        }
        if (!st.ok()) return st;
        if (isVideo) return Bad("video stream without 'strf'", list.fccAt);
        return Status::Ok();
    }

    Status ReadFormat(const Chunk& c)
    {
        if (c.body.size() < kBitmapInfoSize) return Bad("short 'strf'", c.fccAt);
        std::uint32_t headerSize = U32(c.body, 0);
        // The stated header size may exceed 40, and the palette starts right after it.
        if (headerSize < kBitmapInfoSize || headerSize > c.body.size()) return Bad("bad bitmap header size", c.bodyAt);
        auto width = std::int32_t(U32(c.body, 4));
        auto height = std::int32_t(U32(c.body, 8));
        m_format.bitsPerPixel = U16(c.body, 14);
        m_format.compression = U32(c.body, 16);
        std::uint32_t colours = U32(c.body, 32);
        m_format.bottomUp = height > 0;
        // A negative height marks top-down rows; the magnitude is the frame height.
        if (height < 0) height = -height;
        if (width <= 0 || height <= 0 || width > kAviMaxSide || height > kAviMaxSide)
            return Bad("frame size " + std::to_string(width) + " x " + std::to_string(height) + " out of range",
                       c.bodyAt + 4);
        m_format.width = width;
        m_format.height = height;
        m_anim.width = width;
        m_anim.height = height;

        bool rgb8 = m_format.bitsPerPixel == 8 && m_format.compression == kCompressionRgb;
        bool rle8 = m_format.bitsPerPixel == 8 && m_format.compression == kCompressionRle8;
        bool rgb24 = m_format.bitsPerPixel == 24 && m_format.compression == kCompressionRgb;
        if (!rgb8 && !rle8 && !rgb24)
            return Status::Unsupported("AVI: " + std::to_string(m_format.bitsPerPixel) + "-bit frames, compression " +
                                       std::to_string(m_format.compression));
        // RLE8 coordinates count rows up from the bottom, so only bottom-up frames are taken.
        if (rle8 && !m_format.bottomUp) return Bad("RLE8 frames must be bottom-up", c.bodyAt + 8);
        if (m_format.bitsPerPixel == 8) {
            // For 8-bit frames, a count of 0 means a full palette of 256.
            if (colours == 0) colours = 256;
            if (colours > 256) return Bad("more than 256 palette colours", c.bodyAt + 32);
            if (std::size_t(headerSize) + 4 * std::size_t(colours) > c.body.size())
                return Bad("palette past end of 'strf'", c.bodyAt + headerSize);
            // All 256 entries exist so any 8-bit index stays in range; entries the file does not
            // give are opaque black.
            m_format.palette.assign(256, 0xFF000000u);
            for (std::uint32_t i = 0; i < colours; ++i) {
                std::size_t at = headerSize + 4 * i;
                // Palette entries are blue, green, red, reserved; they are swapped here into
                // 0xFFRRGGBB.
                m_format.palette[i] = 0xFF000000u | std::uint32_t(c.body[at + 2]) << 16 |
                                      std::uint32_t(c.body[at + 1]) << 8 | c.body[at];
            }
        }
        return Status::Ok();
    }

    Status ReadMovieList(const Chunk& list)
    {
        // Frames cannot be sized until ReadFormat has set the width.
        if (m_format.width == 0) return Bad("movie without a video format", list.fccAt);
        Status st;
        Chunk c;
        ChunkWalker walk(m_file, list.bodyAt + 4, list.bodyAt + list.body.size());
        while (walk.Next(c, st)) {
            // Frames grouped in 'rec ' lists are read through the same code, one level down per
            // group.
            if (IsList(c) && IsFcc(m_file, c.bodyAt, "rec ")) {
                if (Status s = ReadMovieList(c); !s.ok()) return s;
                continue;
            }
            // '00db' / '00dc': stream 0 (the first stream) video data.
            bool frame = IsFcc(m_file, c.fccAt, "00db") || IsFcc(m_file, c.fccAt, "00dc");
            if (!frame) continue;
            if (Status s = AddFrame(c); !s.ok()) return s;
        }
        return st;
    }

    Status AddFrame(const Chunk& c)
    {
        std::size_t pixels = std::size_t(m_format.width) * std::size_t(m_format.height);
        // The cap counts all frames together. At 2048 x 2048, which is 4,194,304 pixels, the fifth
        // frame is refused.
        if ((m_anim.frames.size() + 1) * pixels > kAviMaxPixels) return Bad("too many frames", c.fccAt);
        if (c.body.empty()) {
            // An empty chunk repeats the frame before it (a dropped frame).
            if (m_anim.frames.empty()) return Bad("first frame is empty", c.fccAt);
            // A dropped frame is stored as a full copy of the one before.
            m_anim.frames.push_back(m_anim.frames.back());
            return Status::Ok();
        }
        std::vector<std::uint32_t> out(pixels, 0xFF000000u);
        Status s;
        if (m_format.compression == kCompressionRle8) {
            // The first RLE8 frame draws over all-zero indices; later ones draw over the previous
            // frame's indices.
            if (m_lastIndices.empty()) m_lastIndices.assign(pixels, 0);
            s = DecodeRle8(c, m_lastIndices);
            if (!s.ok()) return s;
            // Indices are 8-bit and the palette has 256 entries, so the lookup cannot overrun.
            for (std::size_t i = 0; i < pixels; ++i) out[i] = m_format.palette[m_lastIndices[i]];
        } else {
            s = DecodeRgb(c, out);
            if (!s.ok()) return s;
        }
        m_anim.frames.push_back(std::move(out));
        return Status::Ok();
    }

    std::size_t RowIndex(int fileRow) const
    {
        // Maps a stored row to the output's top-first order: with height 4 and bottom-up rows,
        // file row 0 lands in row 3.
        int row = m_format.bottomUp ? m_format.height - 1 - fileRow : fileRow;
        return std::size_t(row) * std::size_t(m_format.width);
    }

    Status DecodeRgb(const Chunk& c, std::vector<std::uint32_t>& out) const
    {
        std::size_t bytesPerPixel = std::size_t(m_format.bitsPerPixel) / 8;
        // Rows are padded to a multiple of four bytes. A 5-pixel row takes 15 bytes at 24 bits,
        // padded to 16, and 5 bytes at 8 bits, padded to 8.
        std::size_t stride = (std::size_t(m_format.width) * bytesPerPixel + 3) & ~std::size_t(3);
        // The whole frame must be present; extra trailing bytes are ignored.
        if (c.body.size() < stride * std::size_t(m_format.height)) return Bad("frame shorter than its size", c.fccAt);
        for (int y = 0; y < m_format.height; ++y) {
            const std::uint8_t* src = c.body.data() + stride * std::size_t(y);
            std::uint32_t* dst = out.data() + RowIndex(y);
            for (int x = 0; x < m_format.width; ++x) {
                if (bytesPerPixel == 1) {
                    dst[x] = m_format.palette[src[x]];
                } else {
                    const std::uint8_t* p = src + 3 * std::size_t(x);
                    dst[x] = 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
                }
            }
        }
        return Status::Ok();
    }

    // RLE8 as bitmaps define it: (count, index) runs; escapes 0 0 end of line, 0 1 end of
    // frame, 0 2 dx dy move, 0 n (n >= 3) n literal indices padded to an even length. Pixels
    // not written keep the previous frame's value. A run past the frame is an error.
    Status DecodeRle8(const Chunk& c, std::vector<std::uint8_t>& idx) const
    {
        std::span<const std::uint8_t> b = c.body;
        const int w = m_format.width;
        const int h = m_format.height;
        int x = 0;
        int y = 0;  // file row, 0 = bottom
        std::size_t i = 0;
        // Writes one index at the cursor and advances it; it refuses once the cursor is past the
        // row end or above the top row.
        auto put = [&](std::uint8_t v) -> bool {
            if (x >= w || y >= h) return false;
            idx[RowIndex(y) + std::size_t(x)] = v;
            ++x;
            return true;
        };
        // Reads (count, value) pairs; a lone trailing byte is ignored.
        while (i + 1 < b.size()) {
            std::uint8_t count = b[i];
            std::uint8_t value = b[i + 1];
            i += 2;
            if (count > 0) {
                for (int k = 0; k < count; ++k)
                    if (!put(value)) return Bad("RLE8 run past the frame", c.bodyAt + i - 2);
                continue;
            }
            if (value == 0) {
                // End of line returns to column 0 of the next row up; the pixels skipped keep
                // their old indices.
                x = 0;
                ++y;
            } else if (value == 1) {
                return Status::Ok();
            } else if (value == 2) {
                if (i + 1 >= b.size()) return Bad("RLE8 move cut short", c.bodyAt + i);
                x += b[i];
                y += b[i + 1];
                i += 2;
                // A move may land exactly on the edge; the next put there fails.
                if (x > w || y > h) return Bad("RLE8 move past the frame", c.bodyAt + i - 2);
            } else {
                // For example, value 5 needs five index bytes left, and then one pad byte is
                // skipped.
                if (b.size() - i < value) return Bad("RLE8 literal run cut short", c.bodyAt + i);
                for (int k = 0; k < value; ++k)
                    if (!put(b[i + std::size_t(k)])) return Bad("RLE8 literal past the frame", c.bodyAt + i);
                // The literal run is padded to an even length, so 3 indices consume 4 bytes.
                i += std::size_t(value) + (value & 1);
            }
        }
        // Without an end-of-frame escape the frame ends with its data.
        return Status::Ok();
    }

    std::span<const std::uint8_t> m_file;
    AviAnimation m_anim;
    VideoFormat m_format;
    // Empty until the first RLE8 frame, then sized width * height.
    std::vector<std::uint8_t> m_lastIndices;  // palette indices of the last RLE8 frame
};

}  // namespace

Result<AviAnimation> ReadAvi(std::span<const std::uint8_t> bytes) { return AviParser(bytes).Parse(); }

Result<AviAnimation> ReadAviFile(const std::string& path)
{
    // Far more than any busy animation needs.
    constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
    Result<std::string> bytes = ReadWholeFile(path, kMaxFileBytes);
    if (!bytes.ok()) return bytes.status();
    // Passes the file's bytes as unsigned bytes without copying them.
    return ReadAvi({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
}
