"""Decodes 8-bit RGBA, non-interlaced PNG images, the only kind the icon generator writes."""

import struct
import typing
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
BYTES_PER_PIXEL = 4


class Image(typing.NamedTuple):
    width: int
    height: int
    rgba: bytes

    def pixel(self, x, y):
        offset = (y * self.width + x) * BYTES_PER_PIXEL
        return tuple(self.rgba[offset:offset + BYTES_PER_PIXEL])


def read_chunks(data):
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG signature")
    offset = len(SIGNATURE)
    while offset < len(data):
        length, kind = struct.unpack_from(">I4s", data, offset)
        payload = data[offset + 8:offset + 8 + length]
        (crc,) = struct.unpack_from(">I", data, offset + 8 + length)
        if zlib.crc32(kind + payload) != crc:
            raise ValueError(f"bad CRC in {kind!r} chunk")
        yield kind, payload
        offset += 12 + length


def paeth_predictor(left, up, upper_left):
    estimate = left + up - upper_left
    distance_left = abs(estimate - left)
    distance_up = abs(estimate - up)
    distance_upper_left = abs(estimate - upper_left)
    if distance_left <= distance_up and distance_left <= distance_upper_left:
        return left
    if distance_up <= distance_upper_left:
        return up
    return upper_left


def predict(filter_type, left, up, upper_left):
    if filter_type == 0:
        return 0
    if filter_type == 1:
        return left
    if filter_type == 2:
        return up
    if filter_type == 3:
        return (left + up) // 2
    if filter_type == 4:
        return paeth_predictor(left, up, upper_left)
    raise ValueError(f"unknown filter type {filter_type}")


def unfilter_row(filter_type, filtered, previous):
    row = bytearray(len(filtered))
    for i, value in enumerate(filtered):
        left = row[i - BYTES_PER_PIXEL] if i >= BYTES_PER_PIXEL else 0
        upper_left = previous[i - BYTES_PER_PIXEL] if i >= BYTES_PER_PIXEL else 0
        row[i] = (value + predict(filter_type, left, previous[i], upper_left)) & 0xFF
    return bytes(row)


def decode_png(data):
    header = None
    compressed = bytearray()
    for kind, payload in read_chunks(data):
        if kind == b"IHDR":
            header = payload
        elif kind == b"IDAT":
            compressed += payload
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if (depth, colour_type, interlace) != (8, 6, 0):
        raise ValueError("only 8-bit RGBA without interlacing is supported")
    stride = width * BYTES_PER_PIXEL
    scanlines = zlib.decompress(bytes(compressed))
    if len(scanlines) != height * (stride + 1):
        raise ValueError("image data does not match the header's size")
    rows = []
    previous = bytes(stride)
    for start in range(0, len(scanlines), stride + 1):
        previous = unfilter_row(scanlines[start], scanlines[start + 1:start + 1 + stride], previous)
        rows.append(previous)
    return Image(width, height, b"".join(rows))
