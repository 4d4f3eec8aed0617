"""The Debian package: built in the build folder, checked with Debian's tools, unpacked into a
temporary root and its program run from there against a loopback page."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

TESTS = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TESTS / "e2e"))
sys.path.insert(0, str(TESTS / "icons"))

from page_server import PageServer  # noqa: E402
from png_decoder import decode_png  # noqa: E402
from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

PROGRAM = os.environ.get("QUARVEX_PACKAGED_PROGRAM", "")
VERSION = os.environ.get("QUARVEX_VERSION", "")
BUILD_DEB = os.environ.get("QUARVEX_BUILD_DEB", "")
DEB_DATA = os.environ.get("QUARVEX_DEB_DATA", "")
PACKAGE_DIR = os.environ.get("QUARVEX_PACKAGE_DIR", "")
PORT = int(os.environ.get("QUARVEX_PACKAGE_PORT", "0"))
PAGE_DIR = pathlib.Path(__file__).parent / "page"
IDENTIFIER = "com.quarvex.editor"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
REPORT_TIMEOUT = 60
WINDOW_TIMEOUT = 30


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


@unittest.skipUnless(PROGRAM and BUILD_DEB and os.environ.get("DISPLAY"),
                     "needs the packaged program, the package builder and a display")
class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        built = run(sys.executable, BUILD_DEB, PROGRAM, DEB_DATA, PACKAGE_DIR, check=True)
        cls.package = pathlib.Path(built.stdout.strip())
        root = tempfile.TemporaryDirectory()
        cls.addClassCleanup(root.cleanup)
        cls.root = pathlib.Path(root.name)
        run("dpkg", "-x", str(cls.package), str(cls.root), check=True)

    def field(self, name):
        return run("dpkg-deb", "--field", str(self.package), name, check=True).stdout.strip()

    def test_package_is_named_after_the_program_version_and_architecture(self):
        self.assertEqual(self.package.name, f"quarvex_{VERSION}_amd64.deb")
        self.assertEqual(self.package.parent, pathlib.Path(PACKAGE_DIR))
        self.assertEqual(self.field("Package"), "quarvex")
        self.assertEqual(self.field("Version"), VERSION)

    def test_dependencies_are_the_shared_libraries_of_the_program(self):
        depends = [entry.split()[0] for entry in self.field("Depends").split(", ")]
        for library in ("libc6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libstdc++6"):
            with self.subTest(library=library):
                self.assertIn(library, depends)

    def test_lintian_reports_no_error(self):
        result = run("lintian", "--tag-display-limit", "0", str(self.package))
        errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [])

    def test_desktop_entry_is_valid_and_starts_the_program(self):
        entry = self.root / "usr/share/applications" / f"{IDENTIFIER}.desktop"
        result = run("desktop-file-validate", str(entry))
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        lines = entry.read_text().splitlines()
        self.assertIn("Exec=quarvex", lines)
        self.assertIn(f"Icon={IDENTIFIER}", lines)

    def test_metainfo_is_valid_and_its_latest_release_is_this_version(self):
        metainfo = self.root / "usr/share/metainfo" / f"{IDENTIFIER}.metainfo.xml"
        result = run("appstreamcli", "validate", "--no-net", str(metainfo))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.findtext("launchable"), f"{IDENTIFIER}.desktop")
        self.assertEqual(component.find("releases/release").get("version"), VERSION)

    def test_icons_stand_in_the_hicolor_theme_at_their_own_size(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                icon = self.root / f"usr/share/icons/hicolor/{size}x{size}/apps/{IDENTIFIER}.png"
                image = decode_png(icon.read_bytes())
                self.assertEqual((image.width, image.height), (size, size))

    def test_unpacked_program_shows_its_page_under_its_own_name_and_ends_with_zero(self):
        program_path = self.root / "usr/bin/quarvex"
        self.assertTrue(os.access(program_path, os.X_OK))
        display = Display()
        try:
            with tempfile.TemporaryDirectory() as data_home, \
                    PageServer(PORT, PAGE_DIR) as server, \
                    Program(str(program_path), data_home) as program:
                report = server.report_of("packaged", REPORT_TIMEOUT)
                name = pathlib.Path(f"/proc/{program.process.pid}/comm").read_text().strip()
                windows = display.windows_of(program.process.pid)
                for window in windows:
                    display.ask_to_close(window)
                code = program.wait(timeout=WINDOW_TIMEOUT)
        finally:
            display.close()
        self.assertEqual(report["bridge"], "object")
        self.assertEqual(name, "quarvex")
        self.assertEqual(list(windows.values()), ["QUAR VEX"])
        self.assertEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
