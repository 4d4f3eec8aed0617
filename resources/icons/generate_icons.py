#!/usr/bin/env python3
"""Draws the application icon and writes every image and container made from it.

The icon is a white square with rounded corners filling the image, black outside the corners,
with a blue arrowhead pointing upwards in the middle. Output is byte-for-byte reproducible, so
the committed files can be checked against a fresh run.

Usage: generate_icons.py [--root DIR]   (DIR defaults to the repository root)
"""

import argparse
import pathlib
import struct
import zlib

REPO_ROOT = pathlib.Path(__file__).resolve().parents[2]
ICON_DIR = pathlib.Path("resources", "icons")
RGBA_INCLUDE = pathlib.Path("src", "app", "default_window_icon_rgba.inc")

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
BLUE = (0x1E, 0x63, 0xD6)

# Geometry in fractions of the image side, measured from the top edge and the vertical centre
# line. The arrowhead's box spans 0.22..0.78 so it sits centred in both directions.
CORNER_RADIUS = 0.22
ARROW_TIP_Y = 0.22
ARROW_NOTCH_Y = 0.60
ARROW_BASE_Y = 0.78
ARROW_HALF_WIDTH = 0.30

SUBSAMPLES_PER_AXIS = 4

PNG_FILES = (
    ("16x16.png", 16),
    ("24x24.png", 24),
    ("32x32.png", 32),
    ("48x48.png", 48),
    ("64x64.png", 64),
    ("128x128.png", 128),
    ("128x128@2x.png", 256),
    ("256x256.png", 256),
)
# The order the Windows icon group lists its images in; the loader picks the first as default.
ICO_SIZES = (32, 16, 24, 48, 64, 256)
ICNS_ENTRIES = ((b"ic07", 128), (b"ic08", 256), (b"ic09", 512))
DEFAULT_WINDOW_ICON_SIZE = 32
INCLUDE_BYTES_PER_LINE = 16


def inside_rounded_square(dx, dy):
    """dx, dy: distances from the image centre, in image sides."""
    straight_part = 0.5 - CORNER_RADIUS
    overshoot_x = dx - straight_part
    overshoot_y = dy - straight_part
    if overshoot_x <= 0 or overshoot_y <= 0:
        return True
    return overshoot_x * overshoot_x + overshoot_y * overshoot_y <= CORNER_RADIUS * CORNER_RADIUS


def inside_arrowhead(dx, y):
    """dx: distance from the vertical centre line; y: distance from the top; both in sides."""
    if dx > ARROW_HALF_WIDTH:
        return False
    along = dx / ARROW_HALF_WIDTH
    outer_edge_y = ARROW_TIP_Y + (ARROW_BASE_Y - ARROW_TIP_Y) * along
    inner_edge_y = ARROW_NOTCH_Y + (ARROW_BASE_Y - ARROW_NOTCH_Y) * along
    return outer_edge_y <= y <= inner_edge_y


def colour_at(dx, dy, y):
    if inside_arrowhead(dx, y):
        return BLUE
    if inside_rounded_square(dx, dy):
        return WHITE
    return BLACK


def sample_offsets(size):
    """Per pixel, the sample positions as (distance from centre, distance from top) in sides.

    Distances from the centre come from exact integer offsets so that mirrored pixels see the
    very same numbers: the image stays exactly symmetric left to right.
    """
    half_steps = 2 * size * SUBSAMPLES_PER_AXIS
    offsets = []
    for pixel in range(size):
        samples = []
        for sub in range(SUBSAMPLES_PER_AXIS):
            position = 2 * (pixel * SUBSAMPLES_PER_AXIS + sub) + 1
            from_centre = abs(2 * position - half_steps) / (2 * half_steps)
            samples.append((from_centre, position / half_steps))
        offsets.append(samples)
    return offsets


def render(size):
    """Returns the RGBA bytes of the icon at size x size, rows from the top, all opaque."""
    offsets = sample_offsets(size)
    sample_count = SUBSAMPLES_PER_AXIS * SUBSAMPLES_PER_AXIS
    rgba = bytearray()
    for row_samples in offsets:
        for column_samples in offsets:
            totals = [0, 0, 0]
            for dy, y in row_samples:
                for dx, _ in column_samples:
                    for channel, value in enumerate(colour_at(dx, dy, y)):
                        totals[channel] += value
            rgba.extend((total + sample_count // 2) // sample_count for total in totals)
            rgba.append(255)
    return bytes(rgba)


def png_chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))


def encode_png(size, rgba):
    stride = size * 4
    scanlines = b"".join(
        b"\x00" + rgba[row * stride:(row + 1) * stride] for row in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(scanlines, 9)) + png_chunk(b"IEND", b""))


def ico_container(images):
    """images: (size, png bytes) pairs, in directory order."""
    header_size = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = header_size
    for size, png in images:
        # A stored width or height of 0 means 256.
        stored_size = size % 256
        directory += struct.pack("<BBBBHHII", stored_size, stored_size, 0, 0, 1, 32, len(png),
                                 offset)
        offset += len(png)
    return directory + b"".join(png for _, png in images)


def icns_container(entries):
    """entries: (four-byte type, png bytes) pairs; lengths include each 8-byte header."""
    body = b"".join(kind + struct.pack(">I", 8 + len(png)) + png for kind, png in entries)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def rgba_include(rgba):
    lines = [
        "// Generated by resources/icons/generate_icons.py from the 32x32 icon; do not edit.",
        "// RGBA bytes, rows from the top.",
    ]
    for start in range(0, len(rgba), INCLUDE_BYTES_PER_LINE):
        chunk = rgba[start:start + INCLUDE_BYTES_PER_LINE]
        lines.append(" ".join(f"0x{value:02x}," for value in chunk))
    return "\n".join(lines) + "\n"


class IconSet:
    """Renders each size once and keeps its pixels and PNG bytes."""

    def __init__(self):
        self._rgba = {}

    def rgba(self, size):
        if size not in self._rgba:
            self._rgba[size] = render(size)
        return self._rgba[size]

    def png(self, size):
        return encode_png(size, self.rgba(size))


def write_all(root):
    icons = IconSet()
    icon_dir = root / ICON_DIR
    icon_dir.mkdir(parents=True, exist_ok=True)
    for name, size in PNG_FILES:
        (icon_dir / name).write_bytes(icons.png(size))
    (icon_dir / "icon.ico").write_bytes(
        ico_container([(size, icons.png(size)) for size in ICO_SIZES]))
    (icon_dir / "icon.icns").write_bytes(
        icns_container([(kind, icons.png(size)) for kind, size in ICNS_ENTRIES]))
    include_path = root / RGBA_INCLUDE
    include_path.parent.mkdir(parents=True, exist_ok=True)
    include_path.write_text(rgba_include(icons.rgba(DEFAULT_WINDOW_ICON_SIZE)), encoding="ascii")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=REPO_ROOT,
                        help="tree to write resources/icons/ and src/app/ into")
    write_all(parser.parse_args().root)


if __name__ == "__main__":
    main()
