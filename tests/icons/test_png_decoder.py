import struct
import unittest
import zlib

from png_decoder import decode_png

# Two pixels a row, one row per filter type (None, Sub, Up, Average, Paeth). The filtered bytes
# were worked out by hand; the Average row overflows 8 bits in its sum and the Paeth row picks
# the left, up and upper-left predictors in different channels.
PIXELS = (
    ((10, 20, 30, 255), (40, 80, 120, 255)),
    ((50, 60, 70, 255), (45, 65, 200, 255)),
    ((60, 50, 40, 255), (45, 65, 200, 255)),
    ((100, 55, 255, 255), (100, 100, 110, 255)),
    ((120, 10, 200, 255), (125, 200, 90, 255)),
)
FILTERED_SCANLINES = (
    (0, 10, 20, 30, 255, 40, 80, 120, 255),
    (1, 50, 60, 70, 255, 251, 5, 130, 0),
    (2, 10, 246, 226, 0, 0, 0, 0, 0),
    (3, 70, 30, 235, 128, 28, 40, 139, 0),
    (4, 20, 211, 201, 0, 5, 145, 236, 0),
)


def chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))


def png_file(width, height, scanlines, colour_type=6):
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    compressed = zlib.compress(bytes(byte for line in scanlines for byte in line))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", compressed) +
            chunk(b"IEND", b""))


class PngDecoderTest(unittest.TestCase):

    def test_reverses_every_filter_type(self):
        image = decode_png(png_file(2, len(PIXELS), FILTERED_SCANLINES))
        self.assertEqual((image.width, image.height), (2, len(PIXELS)))
        for y, row in enumerate(PIXELS):
            for x, expected in enumerate(row):
                self.assertEqual(image.pixel(x, y), expected, f"pixel {x},{y}")

    def test_rejects_what_it_cannot_read(self):
        valid = png_file(2, len(PIXELS), FILTERED_SCANLINES)
        corrupt_crc = valid[:-5] + bytes([valid[-5] ^ 1]) + valid[-4:]
        cases = {
            "signature": b"GIF89a" + valid[6:],
            "crc": corrupt_crc,
            "rgb colour type": png_file(2, len(PIXELS), FILTERED_SCANLINES, colour_type=2),
            "short image data": png_file(2, len(PIXELS) + 1, FILTERED_SCANLINES),
            "filter type": png_file(2, 1, ((5, 0, 0, 0, 0, 0, 0, 0, 0),)),
        }
        for name, data in cases.items():
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    decode_png(data)


if __name__ == "__main__":
    unittest.main()
