"""The built Windows executables, read from their files: header settings, resources and the
install-type marker."""

import struct
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree

from pe_image import PeImage
import windows_build
from png_decoder import decode_png
from test_icons import ICON_DIR, include_bytes, ico_entries
from version_block import parse_block

MACHINE_X64 = 0x8664
EXECUTABLE_IMAGE = 0x0002
LARGE_ADDRESS_AWARE = 0x0020
HIGH_ENTROPY_VA = 0x0020
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100
TERMINAL_SERVER_AWARE = 0x8000
SUBSYSTEM_GUI = 2

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24
ENGLISH_US = 1033
ICON_GROUP_ID = 32512
ICON_SIZES = (32, 16, 24, 48, 64, 256)
GROUP_ENTRY = struct.Struct("<BBBBHHIH")

MANIFEST_NAMESPACE = "{urn:schemas-microsoft-com:asm.v1}"
MANIFEST_BYTES = 334
COMMON_CONTROLS = {
    "type": "win32",
    "name": "Microsoft.Windows.Common-Controls",
    "version": "6.0.0.0",
    "processorArchitecture": "*",
    "publicKeyToken": "6595b64144ccf1df",
    "language": "*",
}

VERSION_STRINGS = [
    ("CompanyName", "quarvex"),
    ("FileDescription", "QUARVEX"),
    ("FileVersion", "0.1.0"),
    ("ProductName", "QUARVEX"),
    ("ProductVersion", "0.1.0"),
]

# Missing from some system the program must start on (or from Wine): looked up at run time, never
# imported, since one missing import stops the program from loading at all.
RESOLVED_AT_RUN_TIME = {
    "AdjustWindowRectExForDpi", "GetDpiForMonitor", "GetDpiForWindow", "ProcessPrng",
    "RegisterTouchWindow", "RtlGetVersion", "SetProcessDPIAware", "SetProcessDpiAwareness",
    "SetProcessDpiAwarenessContext", "SetWindowDisplayAffinity",
}

MARKER_FLAGS = 0xC0000040  # initialised data, readable, writable
MEM_WRITE = 0x80000000
DIR64 = 10
MARKER_RECORD = struct.Struct("<QQ")


def marker_code(image):
    """The install-type code text that the marker record points at, and the section holding it."""
    marker = image.section(".shlbndl")
    address, length = MARKER_RECORD.unpack(image.read(marker.virtual_address, 16))
    rva = address - image.optional_header.image_base
    return image.read(rva, length), image.section_at(rva)


class ExecutableChecks:
    """What every Windows executable of the program carries; subclasses name the file."""

    path = None
    subsystem = None

    @classmethod
    def setUpClass(cls):
        cls.image = PeImage(cls.path.read_bytes())
        cls.resources = {(resource.type, resource.name): resource
                         for resource in cls.image.resources()}

    def resource(self, kind, name):
        resource = self.resources[(kind, name)]
        self.assertEqual(resource.language, ENGLISH_US)
        return resource.data

    def test_header_settings(self):
        file_header = self.image.file_header
        optional = self.image.optional_header
        self.assertEqual(file_header.machine, MACHINE_X64)
        self.assertEqual(file_header.timestamp, 0, "builds must be reproducible")
        self.assertTrue(file_header.characteristics & EXECUTABLE_IMAGE)
        self.assertTrue(file_header.characteristics & LARGE_ADDRESS_AWARE)
        self.assertEqual(optional.subsystem, self.subsystem)
        self.assertEqual((optional.subsystem_major, optional.subsystem_minor), (6, 0))
        self.assertEqual((optional.stack_reserve, optional.stack_commit), (0x100000, 0x1000))
        for flag in (HIGH_ENTROPY_VA, DYNAMIC_BASE, NX_COMPAT, TERMINAL_SERVER_AWARE):
            with self.subTest(flag=hex(flag)):
                self.assertTrue(optional.dll_characteristics & flag)

    def test_holds_only_the_icons_version_block_and_manifest(self):
        expected = {(RT_ICON, number) for number in range(1, 7)}
        expected |= {(RT_GROUP_ICON, ICON_GROUP_ID), (RT_VERSION, 1), (RT_MANIFEST, 1)}
        self.assertEqual(set(self.resources), expected)

    def test_icon_group_lists_the_six_png_images_in_order(self):
        group = self.resource(RT_GROUP_ICON, ICON_GROUP_ID)
        self.assertEqual(struct.unpack_from("<HHH", group), (0, 1, len(ICON_SIZES)))
        entries = list(GROUP_ENTRY.iter_unpack(group[6:]))
        icon_file = list(ico_entries((ICON_DIR / "icon.ico").read_bytes()))
        self.assertEqual([entry[-1] for entry in entries], list(range(1, 7)))
        for entry, side, (_, _, _, png) in zip(entries, ICON_SIZES, icon_file):
            width, height, _, _, planes, bits, size, number = entry
            with self.subTest(icon=number):
                self.assertEqual((width or 256, height or 256), (side, side))
                self.assertEqual((planes, bits), (1, 32))
                image = self.resource(RT_ICON, number)
                self.assertEqual(size, len(image))
                self.assertEqual(image, png)
                decoded = decode_png(image)
                self.assertEqual((decoded.width, decoded.height), (side, side))

    def test_first_icon_is_the_default_window_icon(self):
        first = decode_png(self.resource(RT_ICON, 1))
        window_icon = include_bytes()
        self.assertEqual(len(window_icon), 4096)
        self.assertEqual(first.rgba, window_icon)

    def test_version_block(self):
        root, _ = parse_block(self.resource(RT_VERSION, 1))
        self.assertEqual(root.key, "VS_VERSION_INFO")
        fixed = root.fixed_information()
        self.assertEqual((fixed.file_version_high, fixed.file_version_low), (0x00000001, 0))
        self.assertEqual((fixed.product_version_high, fixed.product_version_low), (0x00000001, 0))
        self.assertEqual((fixed.flags_mask, fixed.flags), (0x3F, 0))
        self.assertEqual(fixed.operating_system, 0x40004)
        self.assertEqual((fixed.file_type, fixed.file_subtype), (1, 0))
        self.assertEqual((fixed.date_high, fixed.date_low), (0, 0))
        self.assertEqual([child.key for child in root.children], ["StringFileInfo", "VarFileInfo"])

        tables = root.child("StringFileInfo").children
        self.assertEqual([table.key for table in tables], ["000004b0"])
        self.assertEqual([(entry.key, entry.text()) for entry in tables[0].children],
                         VERSION_STRINGS)
        self.assertTrue(all(entry.is_text for entry in tables[0].children))

        variables = root.child("VarFileInfo").children
        self.assertEqual([variable.key for variable in variables], ["Translation"])
        self.assertEqual(struct.unpack("<HH", variables[0].value), (0x0000, 0x04B0))

    def test_manifest_asks_for_common_controls_6_and_nothing_else(self):
        manifest = self.resource(RT_MANIFEST, 1)
        self.assertEqual(len(manifest), MANIFEST_BYTES)
        assembly = ElementTree.fromstring(manifest)
        self.assertEqual(assembly.tag, MANIFEST_NAMESPACE + "assembly")
        self.assertEqual(assembly.attrib, {"manifestVersion": "1.0"})
        chain = [assembly]
        for tag in ("dependency", "dependentAssembly", "assemblyIdentity"):
            children = list(chain[-1])
            self.assertEqual([child.tag for child in children], [MANIFEST_NAMESPACE + tag])
            chain.append(children[0])
        self.assertEqual(chain[-1].attrib, COMMON_CONTROLS)
        self.assertEqual(list(chain[-1]), [])

    def test_imports_none_of_the_functions_resolved_at_run_time(self):
        imported = set().union(*self.image.imports().values())
        self.assertEqual(imported & RESOLVED_AT_RUN_TIME, set())

    def test_install_type_marker(self):
        marker = self.image.section(".shlbndl")
        self.assertEqual(marker.characteristics, MARKER_FLAGS)
        self.assertEqual(marker.virtual_size, 16)
        self.assertEqual(marker.raw_size, 512)
        self.assertIn((marker.virtual_address, DIR64), set(self.image.base_relocations()))
        code, holder = marker_code(self.image)
        self.assertEqual(code, b"MSI")
        self.assertEqual(holder.name, ".rdata")
        self.assertFalse(holder.characteristics & MEM_WRITE)


def section_names(path):
    """Section names as binutils reads them, long names resolved."""
    listing = subprocess.run(["x86_64-w64-mingw32-objdump", "-h", str(path)], check=True,
                             capture_output=True, text=True).stdout
    return [line.split()[1] for line in listing.splitlines()
            if line.split() and line.split()[0].isdigit()]


def section_text(path, name):
    """The bytes of a section, read from binutils' hex dump of it."""
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-s", "-j", name, str(path)],
                          check=True, capture_output=True, text=True).stdout
    # Each row: address, up to four hex words, two spaces, the same bytes as text.
    rows = [line.strip().split("  ")[0].split()[1:] for line in dump.splitlines()
            if line.startswith(" ")]
    return bytes.fromhex("".join(word for row in rows for word in row))


class ProgramExecutableTest(ExecutableChecks, unittest.TestCase):
    path = windows_build.PROGRAM
    subsystem = SUBSYSTEM_GUI

    def test_debug_information_is_kept_in_a_linked_file_beside_it(self):
        sections = section_names(self.path)
        self.assertEqual([name for name in sections if name.startswith(".debug")], [])
        self.assertIn(".gnu_debuglink", sections)
        self.assertEqual(section_text(self.path, ".gnu_debuglink").split(b"\0")[0],
                         b"quarvex.exe.debug")
        self.assertIn(".debug_info", section_names(self.path.with_name("quarvex.exe.debug")))

    def test_web_engine_loader_ships_beside_it(self):
        loader = self.path.with_name("WebView2Loader.dll")
        self.assertEqual(loader.read_bytes()[:2], b"MZ")
        # Bound at run time from that file: an import would stop the program from loading
        # wherever the file is missing, before the missing-runtime dialog could explain.
        self.assertNotIn("webview2loader.dll", {name.lower() for name in self.image.imports()})

    def test_task_dialog_comes_from_common_controls(self):
        # Only version 6 of the library, which the manifest asks for, has the function.
        self.assertIn("TaskDialogIndirect", self.image.imports()["comctl32.dll"])


if __name__ == "__main__":
    unittest.main()
