"""The packaging tool that sets another install-type code text in a built executable."""

import pathlib
import tempfile
import unittest

from pe_image import PeImage
import signing_fixture
import windows_build
from test_executable import DIR64, marker_code

READ_ONLY_DATA = 0x40000040


def patched(data, offset, value):
    copy = bytearray(data)
    copy[offset:offset + len(value)] = value
    return bytes(copy)


class SetInstallTypeTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.original = windows_build.PROGRAM.read_bytes()
        cls.image = PeImage(cls.original)
        cls.root = signing_fixture.TestRoot()
        cls.addClassCleanup(cls.root.cleanup)
        cls.publisher = cls.root.issue("publisher", "/CN=Publisher")

    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = pathlib.Path(scratch.name)

    def package(self, code, source=None):
        source = source or windows_build.PROGRAM
        output = self.scratch / f"{code}.exe"
        result = windows_build.set_install_type(source, code, output)
        self.assertEqual(result.returncode, 0, result.stderr)
        return output, PeImage(output.read_bytes())

    def test_each_code_lands_in_a_new_read_only_section(self):
        for code in ("DEB", "RPM", "APP", "MSI", "NSS"):
            with self.subTest(code):
                _, image = self.package(code)
                text, holder = marker_code(image)
                self.assertEqual(text, code.encode())
                self.assertEqual(holder, image.sections[-1])
                self.assertEqual(holder.characteristics, READ_ONLY_DATA)
                marker = image.section(".shlbndl")
                self.assertIn((marker.virtual_address, DIR64), set(image.base_relocations()))

    def test_leaves_everything_else_as_it_was(self):
        _, image = self.package("NSS")
        self.assertEqual(image.sections[:-1], self.image.sections)
        for section in self.image.sections:
            if section.name == ".shlbndl":
                continue
            with self.subTest(section.name):
                start, end = section.raw_offset, section.raw_offset + section.raw_size
                self.assertEqual(image.data[start:end], self.original[start:end])
        self.assertEqual(image.resources(), self.image.resources())
        last = image.sections[-1]
        alignment = image.optional_header.section_alignment
        self.assertEqual(image.optional_header.image_size,
                         -(-(last.virtual_address + last.virtual_size) // alignment) * alignment)
        self.assertEqual(len(image.data), last.raw_offset + last.raw_size)

    def test_setting_again_reuses_the_added_section(self):
        first, once = self.package("NSS")
        _, twice = self.package("APP", source=first)
        self.assertEqual(len(twice.sections), len(once.sections))
        self.assertEqual(len(twice.data), len(once.data))
        self.assertEqual(marker_code(twice)[0], b"APP")

    def test_the_signature_covers_the_marker(self):
        marked, _ = self.package("NSS")
        signed = self.publisher.sign(marked, self.scratch / "signed.exe")
        self.assertEqual(self.root.verify(signed).returncode, 0)
        _, holder = marker_code(PeImage(signed.read_bytes()))
        changed = self.scratch / "changed.exe"
        changed.write_bytes(patched(signed.read_bytes(), holder.raw_offset, b"MSI"))
        verdict = self.root.verify(changed)
        self.assertNotEqual(verdict.returncode, 0)
        self.assertIn("MISMATCH", verdict.stdout)

    def test_refuses_what_it_cannot_patch(self):
        marker_name = self.original.index(b".shlbndl")
        signed = self.publisher.sign(windows_build.PROGRAM, self.scratch / "signed.exe")
        refusals = {
            "unknown code": (self.original, "XYZ", "invalid choice"),
            "lower-case code": (self.original, "nss", "invalid choice"),
            "not an executable": (b"MZ" + bytes(100), "NSS", "not a Windows executable"),
            "signed": (signed.read_bytes(), "NSS", "would invalidate the signature"),
            "no marker": (patched(self.original, marker_name, b".data2\0\0"), "NSS",
                          "no install-type marker"),
        }
        for case, (data, code, message) in refusals.items():
            with self.subTest(case):
                source = self.scratch / "input.exe"
                source.write_bytes(data)
                output = self.scratch / "output.exe"
                result = windows_build.set_install_type(source, code, output)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                self.assertFalse(output.exists())


if __name__ == "__main__":
    unittest.main()
