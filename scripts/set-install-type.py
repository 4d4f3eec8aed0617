#!/usr/bin/env python3
"""Sets the install-type code text that a built Windows executable reports to pages.

The executable carries a 16-byte record in its writable section ".shlbndl": the address of the code
text and its length. The built-in text lies in the read-only data, where the linker may share it
with other equal strings, so it is never overwritten. Instead the new text goes into a read-only
section of its own, added after the last one, and the record is pointed at it. The record's base
relocation stays as it is, so the pointer is still adjusted when the image loads elsewhere.
Setting the type again rewrites that added section rather than adding another.

Run it before the executable is signed: a signature covers the bytes this changes.
"""

import argparse
import pathlib
import struct
import sys

CODES = ("DEB", "RPM", "APP", "MSI", "NSS")
MARKER_SECTION = b".shlbndl"
CODE_SECTION = b".shltype"
RECORD = struct.Struct("<QQ")

SECTION_HEADER = struct.Struct("<8sIIIIIIHHI")
PE32_PLUS_MAGIC = 0x20B
READ_ONLY_DATA = 0x40000040  # initialised data, readable
SECURITY_DIRECTORY = 4

# Offsets inside the 64-bit optional header.
SIZE_OF_INITIALIZED_DATA = 8
IMAGE_BASE = 24
SECTION_ALIGNMENT = 32
FILE_ALIGNMENT = 36
SIZE_OF_IMAGE = 56
SIZE_OF_HEADERS = 60
CHECKSUM = 64
DATA_DIRECTORIES = 112


class PackagingError(Exception):
    pass


def align_up(value, alignment):
    return (value + alignment - 1) // alignment * alignment


class Image:
    """A PE32+ executable held in memory, with just the fields this tool reads or writes."""

    def __init__(self, data):
        self.data = bytearray(data)
        pe_offset = self.u32(0x3C) if len(self.data) >= 0x40 else 0
        if self.data[:2] != b"MZ" or self.data[pe_offset:pe_offset + 4] != b"PE\0\0":
            raise PackagingError("not a Windows executable")
        self.file_header = pe_offset + 4
        self.optional_header = self.file_header + 20
        if self.u16(self.optional_header) != PE32_PLUS_MAGIC:
            raise PackagingError("not a 64-bit executable")
        self.section_table = self.optional_header + self.u16(self.file_header + 16)

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def optional(self, offset, form="<I"):
        return struct.unpack_from(form, self.data, self.optional_header + offset)[0]

    def set_optional(self, offset, value):
        struct.pack_into("<I", self.data, self.optional_header + offset, value)

    @property
    def section_count(self):
        return self.u16(self.file_header + 2)

    def sections(self):
        for index in range(self.section_count):
            offset = self.section_table + index * SECTION_HEADER.size
            yield offset, SECTION_HEADER.unpack_from(self.data, offset)

    def find_section(self, name):
        for offset, header in self.sections():
            if header[0].rstrip(b"\0") == name:
                return offset, header
        return None

    def is_signed(self):
        directory = DATA_DIRECTORIES + 8 * SECURITY_DIRECTORY
        return self.optional(directory + 4) != 0

    def add_section(self, name, content):
        """Appends a read-only data section; returns its header offset and header."""
        header_offset = self.section_table + self.section_count * SECTION_HEADER.size
        first_raw = min(header[4] for _, header in self.sections() if header[4])
        room = min(self.optional(SIZE_OF_HEADERS), first_raw)
        end = header_offset + SECTION_HEADER.size
        if end > room or any(self.data[header_offset:end]):
            raise PackagingError("no room for another section header")
        section_alignment = self.optional(SECTION_ALIGNMENT)
        file_alignment = self.optional(FILE_ALIGNMENT)
        address = align_up(max(header[2] + max(header[1], header[3])
                               for _, header in self.sections()), section_alignment)
        raw_offset = align_up(len(self.data), file_alignment)
        raw_size = align_up(len(content), file_alignment)
        header = (name, len(content), address, raw_size, raw_offset, 0, 0, 0, 0, READ_ONLY_DATA)
        SECTION_HEADER.pack_into(self.data, header_offset, *header)
        struct.pack_into("<H", self.data, self.file_header + 2, self.section_count + 1)
        self.data.extend(bytes(raw_offset + raw_size - len(self.data)))
        self.data[raw_offset:raw_offset + len(content)] = content
        self.set_optional(SIZE_OF_IMAGE, align_up(address + len(content), section_alignment))
        self.set_optional(SIZE_OF_INITIALIZED_DATA,
                          self.optional(SIZE_OF_INITIALIZED_DATA) + raw_size)
        return header_offset, header

    def update_checksum(self):
        checksum_offset = self.optional_header + CHECKSUM
        self.data[checksum_offset:checksum_offset + 4] = bytes(4)
        padded = self.data + bytes(len(self.data) % 2)
        total = 0
        for (word,) in struct.iter_unpack("<H", padded):
            total += word
            total = (total & 0xFFFF) + (total >> 16)
        struct.pack_into("<I", self.data, checksum_offset, total + len(self.data))


def code_section(image, code):
    """The section that holds `code`: the one added earlier (a code fills a fraction of its one
    file block), else a new one."""
    found = image.find_section(CODE_SECTION)
    if found is None:
        return image.add_section(CODE_SECTION, code)
    offset, header = found
    raw_size, raw_offset = header[3], header[4]
    image.data[raw_offset:raw_offset + raw_size] = code.ljust(raw_size, b"\0")
    header = (header[0], len(code)) + header[2:]
    SECTION_HEADER.pack_into(image.data, offset, *header)
    return offset, header


def set_install_type(data, code):
    image = Image(data)
    if image.is_signed():
        raise PackagingError("the executable is signed, and a changed marker would invalidate the "
                             "signature: set the install type before signing")
    marker = image.find_section(MARKER_SECTION)
    if marker is None:
        raise PackagingError("the executable has no install-type marker section")
    _, marker_header = marker
    if marker_header[1] != RECORD.size:
        raise PackagingError("the install-type marker is not a 16-byte record")
    encoded = code.encode("ascii")
    _, code_header = code_section(image, encoded)
    image_base = image.optional(IMAGE_BASE, "<Q")
    RECORD.pack_into(image.data, marker_header[4], image_base + code_header[2], len(encoded))
    image.update_checksum()
    return bytes(image.data)


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("executable", type=pathlib.Path)
    parser.add_argument("code", choices=CODES, help="the install-type code text")
    parser.add_argument("-o", "--output", type=pathlib.Path,
                        help="where to write the result (default: change the executable)")
    options = parser.parse_args(arguments)
    try:
        patched = set_install_type(options.executable.read_bytes(), options.code)
    except PackagingError as error:
        parser.exit(1, f"{parser.prog}: {options.executable}: {error}\n")
    (options.output or options.executable).write_bytes(patched)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
