#!/usr/bin/env python3
"""Draws the program's own pictures and animations and writes them beside this script:
splash.png (754 x 388, the start-up picture), korv.png (64 x 64, the program icon),
FILEDELR.AVI (RLE8 frames: a sheet drops into a bin) and FileMove.avi (uncompressed 8-bit
frames: a sheet travels from one folder to another). Standard library only; run it again
after changing a drawing and commit the files it writes."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# ---- PNG -------------------------------------------------------------------------------
def write_png(path, width, height, rows, alpha):
    """rows: list of rows, each a list of (r, g, b) or (r, g, b, a) tuples, top row first."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for px in row:
            raw.extend(px[:4] if alpha else px[:3])
    colour_type = 6 if alpha else 2
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


# Block letters, 5 x 7, for the few words drawn.
FONT = {
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
}


def draw_text(img, text, x0, y0, scale, colour):
    for n, ch in enumerate(text):
        for gy, line in enumerate(FONT[ch]):
            for gx, cell in enumerate(line):
                if cell == "X":
                    fill(img, x0 + (n * 6 + gx) * scale, y0 + gy * scale, scale, scale, colour)


def fill(img, x, y, w, h, colour):
    for yy in range(max(0, y), min(len(img), y + h)):
        row = img[yy]
        for xx in range(max(0, x), min(len(row), x + w)):
            row[xx] = colour


def splash():
    w, h = 754, 388
    img = [[(int(20 + 30 * y / h), int(40 + 50 * y / h), int(90 + 80 * y / h)) for x in range(w)] for y in range(h)]
    # Four twisted pairs across the picture.
    colours = [(230, 140, 40), (60, 170, 80), (70, 120, 230), (160, 110, 60)]
    for p, c in enumerate(colours):
        base = 250 + p * 26
        for x in range(w):
            for phase in (0.0, math.pi):
                y = int(base + 7 * math.sin(x / 11.0 + phase + p))
                fill(img, x, y, 1, 3, c if phase == 0.0 else (240, 240, 240))
    draw_text(img, "KORV", 190, 60, 16, (250, 250, 250))
    write_png(os.path.join(HERE, "splash.png"), w, h, img, alpha=False)


def icon():
    s = 64
    img = [[(0, 0, 0, 0) for _ in range(s)] for _ in range(s)]
    for y in range(s):
        for x in range(s):
            dx = max(0, abs(x - 31.5) - 22)
            dy = max(0, abs(y - 31.5) - 22)
            if dx * dx + dy * dy <= 100:
                img[y][x] = (40, 80, 170, 255)
    fill(img, 18, 16, 28, 26, (245, 245, 245, 255))  # a plug's body
    for k in range(4):
        fill(img, 21 + k * 6, 18, 3, 10, (200, 160, 40, 255))  # its contacts
    fill(img, 26, 42, 12, 8, (245, 245, 245, 255))  # the latch
    write_png(os.path.join(HERE, "korv.png"), s, s, img, alpha=True)


# ---- AVI -------------------------------------------------------------------------------
PALETTE = [
    (255, 255, 255),  # 0 background
    (0, 0, 0),        # 1 outline
    (250, 250, 235),  # 2 paper
    (120, 120, 120),  # 3 bin
    (230, 190, 60),   # 4 folder
    (70, 110, 200),   # 5 lines on the paper
]


def riff_chunk(fcc, data):
    pad = b"\0" if len(data) % 2 else b""
    return fcc + struct.pack("<I", len(data)) + data + pad


def riff_list(kind, body):
    return riff_chunk(b"LIST", kind + body)


def rle8(frame, w, h):
    """Every frame is complete (a key frame): runs of equal pixels, literal runs of 3 or more
    pixels, end of line after each row (bottom row first) and end of bitmap."""
    out = bytearray()
    for y in range(h - 1, -1, -1):
        row = frame[y]
        x = 0
        while x < w:
            run = 1
            while x + run < w and run < 255 and row[x + run] == row[x]:
                run += 1
            if run >= 2:
                out += bytes((run, row[x]))
                x += run
                continue
            lit = 1
            while x + lit < w and lit < 255 and (x + lit + 1 >= w or row[x + lit] != row[x + lit + 1]):
                lit += 1
            if lit < 3:
                for k in range(lit):
                    out += bytes((1, row[x + k]))
            else:
                out += bytes((0, lit)) + bytes(row[x:x + lit]) + (b"\0" if lit % 2 else b"")
            x += lit
        out += b"\0\0"
    out[-2:] = b"\0\1"
    return bytes(out)


def uncompressed8(frame, w, h):
    stride = (w + 3) & ~3
    return b"".join(bytes(frame[y]) + b"\0" * (stride - w) for y in range(h - 1, -1, -1))


def write_avi(path, frames, w, h, rle, ms_per_frame):
    data = [rle8(f, w, h) if rle else uncompressed8(f, w, h) for f in frames]
    fcc = b"00dc" if rle else b"00db"
    largest = max(len(d) for d in data)
    avih = struct.pack("<14I", ms_per_frame * 1000, largest * 1000 // ms_per_frame, 0, 0x10, len(frames), 0, 1,
                       largest, w, h, 0, 0, 0, 0)
    strh = (b"vids" + (b"mrle" if rle else b"\0\0\0\0")
            + struct.pack("<IHHIIIIIIiI", 0, 0, 0, 0, 1, 1000 // ms_per_frame, 0, len(frames), largest, -1, 0)
            + struct.pack("<4h", 0, 0, w, h))
    bih = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 1 if rle else 0, largest, 0, 0, len(PALETTE), 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    hdrl = riff_list(b"hdrl", riff_chunk(b"avih", avih)
                     + riff_list(b"strl", riff_chunk(b"strh", strh) + riff_chunk(b"strf", bih + palette)))
    movi_body = b""
    index = b""
    for d in data:
        index += fcc + struct.pack("<III", 0x10, 4 + len(movi_body), len(d))
        movi_body += riff_chunk(fcc, d)
    body = b"AVI " + hdrl + riff_list(b"movi", movi_body) + riff_chunk(b"idx1", index)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def canvas(w, h):
    return [[0] * w for _ in range(h)]


def box(img, x, y, w, h, inside, outline=1):
    fill(img, x, y, w, h, outline)
    fill(img, x + 1, y + 1, w - 2, h - 2, inside)


def sheet(img, x, y):
    box(img, x, y, 14, 18, 2)
    for k in range(3):
        fill(img, x + 3, y + 4 + k * 4, 8, 1, 5)


def deletion_frames():
    w, h, n = 96, 64, 12
    frames = []
    for i in range(n):
        img = canvas(w, h)
        box(img, 62, 30, 26, 30, 3)   # the bin
        fill(img, 58, 28, 34, 3, 1)   # its rim
        t = i / (n - 1)
        x = int(8 + 58 * t)
        y = int(10 + 30 * t * t)
        if i < n - 2:
            sheet(img, x, y)
        frames.append(img)
    return frames, w, h


def move_frames():
    w, h, n = 96, 64, 12
    frames = []
    for i in range(n):
        img = canvas(w, h)
        box(img, 4, 30, 24, 20, 4)    # the source folder
        box(img, 68, 30, 24, 20, 4)   # the target folder
        t = i / (n - 1)
        x = int(8 + 64 * t)
        y = int(28 - 20 * math.sin(math.pi * t))
        sheet(img, x, y)
        frames.append(img)
    return frames, w, h


def main():
    splash()
    icon()
    frames, w, h = deletion_frames()
    write_avi(os.path.join(HERE, "FILEDELR.AVI"), frames, w, h, rle=True, ms_per_frame=100)
    frames, w, h = move_frames()
    write_avi(os.path.join(HERE, "FileMove.avi"), frames, w, h, rle=False, ms_per_frame=100)


if __name__ == "__main__":
    main()
