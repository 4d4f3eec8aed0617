"""Parses a version resource: the fixed information and the tree of keyed blocks under it."""

import struct
import typing

FIXED_INFORMATION_SIGNATURE = 0xFEEF04BD
TEXT_VALUE = 1


class FixedInformation(typing.NamedTuple):
    signature: int
    structure_version: int
    file_version_high: int
    file_version_low: int
    product_version_high: int
    product_version_low: int
    flags_mask: int
    flags: int
    operating_system: int
    file_type: int
    file_subtype: int
    date_high: int
    date_low: int


class Block(typing.NamedTuple):
    key: str
    is_text: bool
    value: bytes
    children: list

    def child(self, key):
        matches = [child for child in self.children if child.key == key]
        if len(matches) != 1:
            raise KeyError(f"{len(matches)} blocks named {key!r} under {self.key!r}")
        return matches[0]

    def text(self):
        return self.value.decode("utf-16-le").rstrip("\0")

    def fixed_information(self):
        information = FixedInformation._make(struct.unpack("<13I", self.value))
        if information.signature != FIXED_INFORMATION_SIGNATURE:
            raise ValueError("bad fixed-information signature")
        return information


def align4(offset):
    return (offset + 3) & ~3


def read_key(data, offset):
    end = offset
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def parse_block(data, offset=0):
    """Returns the block at `offset` and the offset just past it."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key, after_key = read_key(data, offset + 6)
    value_start = align4(after_key)
    # Text values count 16-bit characters, binary values count bytes.
    value_size = value_length * 2 if kind == TEXT_VALUE else value_length
    value = data[value_start:value_start + value_size]
    children = []
    child = align4(value_start + value_size)
    while child < end:
        block, child = parse_block(data, child)
        children.append(block)
        child = align4(child)
    return Block(key, kind == TEXT_VALUE, value, children), end
