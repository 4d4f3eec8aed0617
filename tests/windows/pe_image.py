"""Reads what the checks look at in a 64-bit Windows executable: headers, sections, the resource
tree and the base relocations."""

import struct
import typing

PE32_PLUS_MAGIC = 0x20B
IMPORT_DIRECTORY = 1
RESOURCE_DIRECTORY = 2
BASE_RELOCATION_DIRECTORY = 5
SUBDIRECTORY_FLAG = 0x80000000
IMPORT_BY_ORDINAL = 1 << 63
IMPORT_DESCRIPTOR = struct.Struct("<IIIII")


class FileHeader(typing.NamedTuple):
    machine: int
    section_count: int
    timestamp: int
    symbol_table: int
    symbol_count: int
    optional_header_size: int
    characteristics: int


class OptionalHeader(typing.NamedTuple):
    magic: int
    linker_major: int
    linker_minor: int
    code_size: int
    initialized_data_size: int
    uninitialized_data_size: int
    entry_point: int
    code_base: int
    image_base: int
    section_alignment: int
    file_alignment: int
    os_major: int
    os_minor: int
    image_major: int
    image_minor: int
    subsystem_major: int
    subsystem_minor: int
    win32_version: int
    image_size: int
    headers_size: int
    checksum: int
    subsystem: int
    dll_characteristics: int
    stack_reserve: int
    stack_commit: int
    heap_reserve: int
    heap_commit: int
    loader_flags: int
    directory_count: int


class Section(typing.NamedTuple):
    name: str
    virtual_size: int
    virtual_address: int
    raw_size: int
    raw_offset: int
    characteristics: int


class Resource(typing.NamedTuple):
    type: typing.Union[int, str]
    name: typing.Union[int, str]
    language: int
    data: bytes


FILE_HEADER = struct.Struct("<HHIIIHH")
OPTIONAL_HEADER = struct.Struct("<HBBIIIIIQIIHHHHHHIIIIHHQQQQII")
SECTION_HEADER = struct.Struct("<8sIIIIIIHHI")
RESOURCE_DIRECTORY_HEADER = struct.Struct("<IIHHHH")
RESOURCE_ENTRY = struct.Struct("<II")
RESOURCE_DATA_ENTRY = struct.Struct("<IIII")


class PeImage:
    def __init__(self, data):
        self.data = bytes(data)
        if self.data[:2] != b"MZ":
            raise ValueError("no DOS header")
        (pe_offset,) = struct.unpack_from("<I", self.data, 0x3C)
        if self.data[pe_offset:pe_offset + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        self.file_header = FileHeader._make(FILE_HEADER.unpack_from(self.data, pe_offset + 4))
        optional_offset = pe_offset + 4 + FILE_HEADER.size
        self.optional_header = OptionalHeader._make(
            OPTIONAL_HEADER.unpack_from(self.data, optional_offset))
        if self.optional_header.magic != PE32_PLUS_MAGIC:
            raise ValueError("not a PE32+ image")
        self.directories = [
            struct.unpack_from("<II", self.data, optional_offset + OPTIONAL_HEADER.size + 8 * index)
            for index in range(self.optional_header.directory_count)
        ]
        table = optional_offset + self.file_header.optional_header_size
        self.sections = [self._section(table + index * SECTION_HEADER.size)
                         for index in range(self.file_header.section_count)]

    def _section(self, offset):
        name, virtual_size, address, raw_size, raw_offset, *_, flags = (
            SECTION_HEADER.unpack_from(self.data, offset))
        return Section(name.rstrip(b"\0").decode("ascii"), virtual_size, address, raw_size,
                       raw_offset, flags)

    def section(self, name):
        matches = [section for section in self.sections if section.name == name]
        if len(matches) != 1:
            raise KeyError(f"{len(matches)} sections named {name}")
        return matches[0]

    def section_at(self, rva):
        for section in self.sections:
            if section.virtual_address <= rva < section.virtual_address + section.virtual_size:
                return section
        raise KeyError(f"no section holds RVA {rva:#x}")

    def read(self, rva, size):
        section = self.section_at(rva)
        if rva + size > section.virtual_address + min(section.virtual_size, section.raw_size):
            raise ValueError(f"{size} bytes at RVA {rva:#x} run past section {section.name}")
        offset = section.raw_offset + rva - section.virtual_address
        return self.data[offset:offset + size]

    def directory(self, index):
        address, size = self.directories[index]
        return self.read(address, size) if size else b""

    def base_relocations(self):
        """Yields (RVA, type) for every base relocation, padding entries left out."""
        blocks = self.directory(BASE_RELOCATION_DIRECTORY)
        offset = 0
        while offset < len(blocks):
            page, block_size = struct.unpack_from("<II", blocks, offset)
            for (entry,) in struct.iter_unpack("<H", blocks[offset + 8:offset + block_size]):
                if entry >> 12:
                    yield page + (entry & 0xFFF), entry >> 12
            offset += block_size

    def read_text(self, rva):
        """The zero-terminated ASCII text at `rva`."""
        section = self.section_at(rva)
        offset = section.raw_offset + rva - section.virtual_address
        return self.data[offset:self.data.index(b"\0", offset)].decode("ascii")

    def imports(self):
        """{DLL name in lower case: names of the functions imported from it}; functions imported
        by ordinal appear as "#<ordinal>"."""
        address, _ = self.directories[IMPORT_DIRECTORY]
        imported = {}
        while True:
            lookup, _, _, name, thunks = IMPORT_DESCRIPTOR.unpack(
                self.read(address, IMPORT_DESCRIPTOR.size))
            if name == 0:
                return imported
            functions = imported.setdefault(self.read_text(name).lower(), set())
            entry = lookup or thunks
            while (thunk := struct.unpack("<Q", self.read(entry, 8))[0]) != 0:
                functions.add(f"#{thunk & 0xFFFF}" if thunk & IMPORT_BY_ORDINAL
                              else self.read_text(thunk + 2))
                entry += 8
            address += IMPORT_DESCRIPTOR.size

    def resources(self):
        """Every resource leaf as (type, name, language, data), in directory order."""
        address, _ = self.directories[RESOURCE_DIRECTORY]
        tree = ResourceTree(self, address)
        return [Resource(type_id, name_id, language, data)
                for type_id, type_dir in tree.entries(0)
                for name_id, name_dir in tree.entries(type_dir)
                for language, leaf in tree.entries(name_dir)
                for data in [tree.leaf_data(leaf)]]


class ResourceTree:
    """The three-level resource directory; offsets are relative to its start."""

    def __init__(self, image, address):
        self.image = image
        self.address = address

    def _read(self, offset, size):
        return self.image.read(self.address + offset, size)

    def entries(self, directory):
        header = RESOURCE_DIRECTORY_HEADER.unpack_from(
            self._read(directory, RESOURCE_DIRECTORY_HEADER.size))
        count = header[4] + header[5]
        table = self._read(directory + RESOURCE_DIRECTORY_HEADER.size,
                           count * RESOURCE_ENTRY.size)
        for identifier, target in RESOURCE_ENTRY.iter_unpack(table):
            yield self._name(identifier), target & ~SUBDIRECTORY_FLAG

    def _name(self, identifier):
        if not identifier & SUBDIRECTORY_FLAG:
            return identifier
        offset = identifier & ~SUBDIRECTORY_FLAG
        (length,) = struct.unpack("<H", self._read(offset, 2))
        return self._read(offset + 2, 2 * length).decode("utf-16-le")

    def leaf_data(self, leaf):
        address, size, _, _ = RESOURCE_DATA_ENTRY.unpack(
            self._read(leaf, RESOURCE_DATA_ENTRY.size))
        return self.image.read(address, size)
