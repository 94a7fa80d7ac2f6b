// Reads a small AVI animation (the kind a busy window loops) into decoded frames. The file is
// outside input: every chunk size and every pixel run is checked against what holds it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Result.h"

// Layout handled (all integers little-endian, chunks padded to an even length):
//   RIFF size 'AVI '
//     LIST size 'hdrl'
//       'avih' 56 bytes: +0 u32 microseconds per frame, +16 u32 total frames,
//                        +32 u32 width, +36 u32 height
//       LIST size 'strl'
//         'strh' 56 bytes: +0 fcc type ('vids' for the video stream)
//         'strf' BITMAPINFOHEADER (40 bytes): +4 i32 width, +8 i32 height (> 0: rows
//                bottom-up), +14 u16 bits per pixel, +16 u32 compression (0 RGB, 1 RLE8),
//                +32 u32 colours used (0: 256 for 8 bits); then the palette, 4 bytes per
//                colour (blue, green, red, 0)
//     LIST size 'movi'
//       '##db' or '##dc' one frame each (an empty one repeats the previous frame); frames may
//       also sit in LIST 'rec ' groups
//     'idx1' (ignored); 'JUNK' and unknown chunks are skipped anywhere
// Frames are 8 bits per pixel (uncompressed or RLE8, drawn over the previous frame) or 24 bits
// uncompressed.
struct AviAnimation {
    int width = 0;
    int height = 0;
    std::uint32_t microSecPerFrame = 0;
    // Each frame holds width * height pixels, top row first, as 0xFFRRGGBB.
    std::vector<std::vector<std::uint32_t>> frames;
};

// Limits that keep a hostile header from asking for unbounded memory.
inline constexpr int kAviMaxSide = 2048;
inline constexpr std::size_t kAviMaxPixels = 16u * 1024 * 1024;  // over all frames: 64 MB decoded

// BadFormat naming the chunk or offset at fault; Unsupported for a valid but other encoding.
[[nodiscard]] Result<AviAnimation> ReadAvi(std::span<const std::uint8_t> bytes);
// NotFound or Io when the file cannot be read; otherwise as above.
[[nodiscard]] Result<AviAnimation> ReadAviFile(const std::string& path);
