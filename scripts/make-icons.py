#!/usr/bin/env python3
"""Renders the icon design resources/zelbo.xpm (32 x 32, 16 colours) into the
scalable SVG and the hicolor PNGs under resources/icons/hicolor, and the
Windows icon resources/windows/zelbo.ico.

The SVG draws the same grid, a rect per run of one colour; the PNGs scale it
(see scaled()). The results are committed, no build needs this script.
Usage: scripts/make-icons.py
"""
import os
import re
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DESIGN = os.path.join(ROOT, "resources", "zelbo.xpm")
HICOLOR = os.path.join(ROOT, "resources", "icons", "hicolor")
APP_ID = "io.github.zelbo.Zelbo"
SIZES = (16, 24, 32, 48, 64, 128, 256)
WINDOWS_ICON = os.path.join(ROOT, "resources", "windows", "zelbo.ico")
ICO_SIZES = (16, 24, 32, 48, 64, 256)


def read_xpm(path):
    """Returns the rows as lists of RGBA tuples, alpha 0 for 'None'."""
    strings = re.findall(r'"([^"]*)"', open(path, encoding="ascii").read())
    width, height, colours, per_pixel = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for line in strings[1:1 + colours]:
        key, value = line[:per_pixel], line[per_pixel:].split()[-1]
        if value.lower() == "none":
            palette[key] = (0, 0, 0, 0)
        else:
            palette[key] = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5)) + (255,)
    rows = []
    for line in strings[1 + colours:1 + colours + height]:
        rows.append([palette[line[x * per_pixel:(x + 1) * per_pixel]] for x in range(width)])
    return rows


def scaled(rows, size):
    """Larger sizes by nearest neighbour (each target pixel takes the design pixel
    under its centre), so edges stay crisp. Smaller sizes average the design
    pixels each target pixel covers: picking would drop whole rows of the
    characters and the frame."""
    height, width = len(rows), len(rows[0])
    if size >= width:
        return [[rows[(2 * y + 1) * height // (2 * size)][(2 * x + 1) * width // (2 * size)]
                 for x in range(size)] for y in range(size)]
    return [[covered_average(rows, x, y, size) for x in range(size)] for y in range(size)]


def covered_average(rows, x, y, size):
    """Area-weighted mean over the design pixels under target pixel (x, y),
    weighted by alpha so transparent pixels add no colour."""
    height, width = len(rows), len(rows[0])
    sums = [0.0, 0.0, 0.0, 0.0]
    area = 0.0
    for sy in range(height):
        wy = overlap(sy, y, height, size)
        if not wy:
            continue
        for sx in range(width):
            weight = wy * overlap(sx, x, width, size)
            if not weight:
                continue
            red, green, blue, alpha = rows[sy][sx]
            for i, value in enumerate((red, green, blue)):
                sums[i] += value * alpha * weight
            sums[3] += alpha * weight
            area += weight
    if not sums[3]:
        return (0, 0, 0, 0)
    return tuple(round(sums[i] / sums[3]) for i in range(3)) + (round(sums[3] / area),)


def overlap(source, target, source_size, target_size):
    """Length, in design pixels, that design pixel `source` shares with target
    pixel `target` along one axis."""
    start = max(source, target * source_size / target_size)
    end = min(source + 1, (target + 1) * source_size / target_size)
    return max(0.0, end - start)


def png_bytes(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib_bytes(rows):
    """An icon image as Windows keeps it: a BITMAPINFOHEADER of twice the
    height (colour rows, then the mask), 32-bit BGRA rows bottom up, then the
    1-bit AND mask, set where the pixel is transparent, rows padded to 4 bytes."""
    size = len(rows)
    mask_stride = (size + 31) // 32 * 4
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + mask


def ico_bytes(rows):
    """An ICO with one image per ICO_SIZES entry: DIBs up to 64 px, PNG for
    256 px as Windows Vista and later read it."""
    images = []
    for size in ICO_SIZES:
        pixels = scaled(rows, size)
        images.append((size, png_bytes(pixels) if size >= 256 else dib_bytes(pixels)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, data in images:
        # A width or height of 0 means 256.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                               len(data), offset)
        offset += len(data)
    return directory + entries + b"".join(data for _, data in images)


def svg_text(rows):
    """One rect per horizontal run of one colour; transparent runs are left out."""
    height, width = len(rows), len(rows[0])
    rects = []
    for y, row in enumerate(rows):
        x = 0
        while x < width:
            end = x
            while end < width and row[end] == row[x]:
                end += 1
            red, green, blue, alpha = row[x]
            if alpha:
                rects.append(f'  <rect x="{x}" y="{y}" width="{end - x}" height="1" '
                             f'fill="#{red:02X}{green:02X}{blue:02X}"/>')
            x = end
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}" shape-rendering="crispEdges">\n'
            + "\n".join(rects) + "\n</svg>\n")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def main():
    rows = read_xpm(DESIGN)
    write(os.path.join(HICOLOR, "scalable", "apps", APP_ID + ".svg"),
          svg_text(rows).encode("ascii"))
    for size in SIZES:
        write(os.path.join(HICOLOR, f"{size}x{size}", "apps", APP_ID + ".png"),
              png_bytes(scaled(rows, size)))
    write(WINDOWS_ICON, ico_bytes(rows))


if __name__ == "__main__":
    main()
