"""Checks the committed icon files: the drawing, the containers and the C++ pixel include."""

import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest

from png_decoder import decode_png

REPO_ROOT = pathlib.Path(__file__).resolve().parents[2]
ICON_DIR = REPO_ROOT / "resources" / "icons"
GENERATOR = ICON_DIR / "generate_icons.py"
RGBA_INCLUDE = REPO_ROOT / "src" / "app" / "default_window_icon_rgba.inc"

PNG_SIZES = {
    "16x16.png": 16,
    "24x24.png": 24,
    "32x32.png": 32,
    "48x48.png": 48,
    "64x64.png": 64,
    "128x128.png": 128,
    "128x128@2x.png": 256,
    "256x256.png": 256,
}
ICO_ORDER = (32, 16, 24, 48, 64, 256)
ICNS_ENTRIES = ((b"ic07", 128), (b"ic08", 256), (b"ic09", 512))

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)


def is_blue(pixel):
    red, green, blue, _ = pixel
    return blue - red > 100 and blue - green > 60


def read_icon(name):
    return decode_png((ICON_DIR / name).read_bytes())


def include_bytes():
    lines = RGBA_INCLUDE.read_text(encoding="ascii").splitlines()
    values = ",".join(line for line in lines if not line.startswith("//"))
    return bytes(int(value, 0) for value in values.split(",") if value.strip())


def ico_entries(data):
    """Yields (width, height, bits per pixel, image bytes) from an ICO directory."""
    reserved, kind, count = struct.unpack_from("<HHH", data)
    if (reserved, kind) != (0, 1):
        raise ValueError("not an icon directory")
    for index in range(count):
        width, height, _, _, planes, bits, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * index)
        if planes != 1 or offset + size > len(data):
            raise ValueError(f"bad directory entry {index}")
        yield width or 256, height or 256, bits, data[offset:offset + size]


def icns_entries(data):
    """Yields (type, payload) from an icns container, checking the lengths add up."""
    magic, total = struct.unpack_from(">4sI", data)
    if magic != b"icns" or total != len(data):
        raise ValueError("bad icns header")
    offset = 8
    while offset < total:
        kind, length = struct.unpack_from(">4sI", data, offset)
        if length < 8 or offset + length > total:
            raise ValueError(f"bad length for {kind!r}")
        yield kind, data[offset + 8:offset + length]
        offset += length


class IconDrawingTest(unittest.TestCase):
    """The 32 px image is also the title-bar icon, so its design is checked pixel by pixel."""

    @classmethod
    def setUpClass(cls):
        cls.image = read_icon("32x32.png")
        cls.side = cls.image.width
        cls.centre_columns = (cls.side // 2 - 1, cls.side // 2)
        cls.blue_spans = {}
        for y in range(cls.side):
            blue_xs = [x for x in range(cls.side) if is_blue(cls.image.pixel(x, y))]
            if blue_xs:
                cls.blue_spans[y] = (min(blue_xs), max(blue_xs))
        if not cls.blue_spans:
            raise AssertionError("the 32 px icon has no blue arrow")
        cls.tip_row = min(cls.blue_spans)
        cls.base_row = max(cls.blue_spans)

    def test_is_32_square_and_opaque(self):
        self.assertEqual((self.image.width, self.image.height), (32, 32))
        self.assertEqual(set(self.image.rgba[3::4]), {255})

    def test_rounded_white_square_fills_the_image(self):
        last = self.side - 1
        inset = self.side // 8
        for corner in ((0, 0), (last, 0), (0, last), (last, last)):
            self.assertEqual(self.image.pixel(*corner), BLACK, f"corner {corner}")
        for inside in ((inset, inset), (last - inset, inset), (inset, last - inset),
                       (last - inset, last - inset)):
            self.assertEqual(self.image.pixel(*inside), WHITE, f"inside corner {inside}")
        for edge_middle in ((self.side // 2, 0), (0, self.side // 2), (last, self.side // 2),
                            (self.side // 2, last)):
            self.assertEqual(self.image.pixel(*edge_middle), WHITE, f"edge {edge_middle}")

    def test_arrow_is_blue_along_the_centre_line_and_centred(self):
        for x in self.centre_columns:
            blue_rows = [y for y in range(self.side) if is_blue(self.image.pixel(x, y))]
            self.assertGreaterEqual(len(blue_rows), self.side // 4, f"column {x}")
        self.assertLessEqual(abs(self.tip_row + self.base_row - (self.side - 1)), 1)

    def test_arrow_is_symmetric_left_to_right(self):
        for y in range(self.side):
            row = [self.image.pixel(x, y) for x in range(self.side)]
            self.assertEqual(row, row[::-1], f"row {y}")

    def test_arrow_points_up(self):
        widths = [right - left + 1 for left, right in
                  (self.blue_spans[y] for y in range(self.tip_row, self.base_row + 1))]
        self.assertEqual(widths, sorted(widths))
        self.assertLessEqual(widths[0], 2)
        self.assertGreaterEqual(widths[-1], self.side // 2)
        # The tip row itself may be antialiased; everything above it is plain white.
        for y in range(self.tip_row - 1):
            for x in self.centre_columns:
                self.assertEqual(self.image.pixel(x, y), WHITE, f"pixel {x},{y}")


class IconFilesTest(unittest.TestCase):

    def test_every_png_has_its_named_size_and_black_corners(self):
        for name, side in PNG_SIZES.items():
            with self.subTest(name):
                image = read_icon(name)
                self.assertEqual((image.width, image.height), (side, side))
                self.assertEqual(set(image.rgba[3::4]), {255})
                last = side - 1
                for corner in ((0, 0), (last, 0), (0, last), (last, last)):
                    self.assertEqual(image.pixel(*corner), BLACK, f"corner {corner}")

    def test_window_icon_include_equals_the_32_px_png(self):
        pixels = include_bytes()
        self.assertEqual(len(pixels), 4096)
        self.assertEqual(pixels, read_icon("32x32.png").rgba)

    def test_ico_lists_the_six_png_images_in_order(self):
        entries = list(ico_entries((ICON_DIR / "icon.ico").read_bytes()))
        self.assertEqual([width for width, _, _, _ in entries], list(ICO_ORDER))
        for width, height, bits, png in entries:
            with self.subTest(width):
                self.assertEqual((height, bits), (width, 32))
                image = decode_png(png)
                self.assertEqual((image.width, image.height), (width, width))
                self.assertEqual(png, (ICON_DIR / f"{width}x{width}.png").read_bytes())

    def test_icns_holds_png_images_of_the_declared_sizes(self):
        entries = list(icns_entries((ICON_DIR / "icon.icns").read_bytes()))
        self.assertEqual([kind for kind, _ in entries], [kind for kind, _ in ICNS_ENTRIES])
        for (kind, png), (_, side) in zip(entries, ICNS_ENTRIES):
            with self.subTest(kind):
                image = decode_png(png)
                self.assertEqual((image.width, image.height), (side, side))

    def test_committed_files_match_a_fresh_run_of_the_generator(self):
        committed = sorted(path.relative_to(REPO_ROOT) for path in ICON_DIR.iterdir()
                           if path.suffix in (".png", ".ico", ".icns"))
        committed.append(RGBA_INCLUDE.relative_to(REPO_ROOT))
        with tempfile.TemporaryDirectory() as scratch:
            root = pathlib.Path(scratch)
            subprocess.run([sys.executable, str(GENERATOR), "--root", str(root)], check=True)
            for relative in committed:
                with self.subTest(str(relative)):
                    self.assertEqual((root / relative).read_bytes(),
                                     (REPO_ROOT / relative).read_bytes(),
                                     "regenerate with resources/icons/generate_icons.py")


if __name__ == "__main__":
    unittest.main()
