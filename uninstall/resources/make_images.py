#!/usr/bin/env python3
"""Draws the uninstaller's pictures: the two button glyphs (8-bit BMP) and the logo (JPEG).

The glyphs use light grey (192, 192, 192) as background; the button draws the colour of a
glyph's bottom-left pixel as transparent. The logo is written as a PPM and turned into a JPEG
with ImageMagick. Run it from anywhere; it writes beside itself:
    python3 make_images.py
"""
import os
import shutil
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def write_bmp8(path, width, height, palette, pixels):
    """pixels: rows top to bottom of palette indexes."""
    row_size = (width + 3) & ~3
    image = bytearray()
    for row in reversed(pixels):
        image += bytes(row) + bytes(row_size - width)
    colours = bytearray()
    for r, g, b in palette:
        colours += bytes((b, g, r, 0))
    header_size = 14 + 40 + len(colours)
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(image), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(image),
                              2835, 2835, len(palette), len(palette))
    with open(path, "wb") as out:
        out.write(file_header + info_header + colours + image)


GLYPH_PALETTE = [
    (192, 192, 192),  # 0 background (button face)
    (128, 0, 0),      # 1 dark red
    (224, 32, 32),    # 2 red
    (0, 96, 96),      # 3 dark teal
    (0, 160, 160),    # 4 teal
    (255, 255, 255),  # 5 white
]


def abort_glyph():
    """A red disc with a white cross."""
    size = 16
    rows = [[0] * size for _ in range(size)]
    centre = 7.5
    for y in range(size):
        for x in range(size):
            d = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
            if d <= 7.2:
                rows[y][x] = 1 if d > 6.2 else 2
    for i in range(4, 12):
        for w in (0, 1):
            rows[i][i + w - (1 if i + w > 11 else 0)] = 5
            rows[i][15 - i - w + (1 if 15 - i - w < 4 else 0)] = 5
    return rows


def next_glyph():
    """A teal arrow pointing right."""
    size = 16
    rows = [[0] * size for _ in range(size)]
    for y in range(6, 10):
        for x in range(2, 9):
            rows[y][x] = 4
    for x in range(8, 15):
        half = 14 - x
        for y in range(8 - half - 1, 8 + half + 1):
            if 0 <= y < size:
                rows[y][x] = 4
    # a darker outline on the lower right edges for depth
    for y in range(size):
        for x in range(size):
            if rows[y][x] == 4:
                below = rows[y + 1][x] if y + 1 < size else 0
                right = rows[y][x + 1] if x + 1 < size else 0
                if below == 0 or right == 0:
                    rows[y][x] = 3
    return rows


# A 5 by 7 block font for the few capitals of the product name.
FONT = {
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
}


def logo_pixels(width=320, height=112):
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            t = x / (width - 1)
            # white on the left fading to a pale teal on the right
            row.append((int(255 - 60 * t), int(255 - 20 * t), int(255 - 20 * t)))
        pixels.append(row)
    # a teal band along the bottom
    for y in range(height - 14, height - 8):
        for x in range(width):
            pixels[y][x] = (0, 128, 128)
    # the name in block letters, scale 5, with a soft shadow
    text = "VERIDANE"
    scale = 5
    advance = 6 * scale
    left = (width - (len(text) * advance - scale)) // 2
    top = 22
    for shadow, colour in ((3, (150, 190, 190)), (0, (0, 110, 110))):
        for i, ch in enumerate(text):
            glyph = FONT[ch]
            for gy, line in enumerate(glyph):
                for gx, bit in enumerate(line):
                    if bit != "1":
                        continue
                    for dy in range(scale):
                        for dx in range(scale):
                            x = left + i * advance + gx * scale + dx + shadow
                            y = top + gy * scale + dy + shadow
                            if 0 <= x < width and 0 <= y < height:
                                pixels[y][x] = colour
    return pixels


def write_ppm(path, pixels):
    height = len(pixels)
    width = len(pixels[0])
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        for row in pixels:
            out.write(bytes(c for p in row for c in p))


def main():
    write_bmp8(os.path.join(HERE, "abort.bmp"), 16, 16, GLYPH_PALETTE, abort_glyph())
    write_bmp8(os.path.join(HERE, "next.bmp"), 16, 16, GLYPH_PALETTE, next_glyph())
    ppm = os.path.join(HERE, "logo.ppm")
    write_ppm(ppm, logo_pixels())
    convert = shutil.which("convert-im6") or shutil.which("convert")
    subprocess.run([convert, ppm, "-quality", "90", os.path.join(HERE, "logo.jpg")], check=True)
    os.remove(ppm)


if __name__ == "__main__":
    main()
