"""What the installers' build signs when it is given a certificate, checked with osslsigncode
against a root made for the run; what it says without a certificate; and how it refuses one it
cannot use. (The signed installers at work under Wine: test_installers.py.)"""

import filecmp
import pathlib
import subprocess
import tempfile
import unittest

import installer_fixture as fixture
import signing_fixture
import windows_build
from pe_image import PeImage
from test_executable import marker_code

UNUSED_ADDRESS = "http://127.0.0.1:9/MicrosoftEdgeWebview2Setup.exe"
PUBLISHER_SUBJECT = f"/O={fixture.PUBLISHER}/CN={fixture.PUBLISHER}"
LOADER = windows_build.PROGRAM.parent / "WebView2Loader.dll"
NOT_SIGNING = "Not signing: no certificate given"


class SignedInstallersTest(unittest.TestCase):
    """Both installers built with a PEM certificate and key, and everything they pack."""

    @classmethod
    def setUpClass(cls):
        cls.root = signing_fixture.TestRoot()
        cls.addClassCleanup(cls.root.cleanup)
        publisher = cls.root.issue("publisher", PUBLISHER_SUBJECT)
        cls.scratch = fixture.scratch_folder(cls)
        cls.package, cls.setup = fixture.build_installers(
            cls.scratch / "signed", UNUSED_ADDRESS,
            signing={"QUARVEX_SIGNING_CERTIFICATE": str(publisher.certificate),
                     "QUARVEX_SIGNING_KEY": str(publisher.key)})

    def assert_signed_by_the_publisher(self, path):
        verdict = self.root.verify(path)
        self.assertEqual(verdict.returncode, 0, verdict.stdout + verdict.stderr)
        self.assertIn(f"Subject: {PUBLISHER_SUBJECT}", verdict.stdout)

    def test_both_installers_are_signed(self):
        for installer in (self.package, self.setup):
            with self.subTest(installer.name):
                self.assert_signed_by_the_publisher(installer)

    def test_the_msi_package_holds_the_signed_program_and_runtime_step_and_microsofts_loader(self):
        extracted = self.scratch / "extracted"
        extracted.mkdir()
        subprocess.run(["msiextract", "-C", str(extracted), str(self.package)], check=True,
                       capture_output=True, timeout=60)
        program = next(extracted.rglob("quarvex.exe"))
        self.assert_signed_by_the_publisher(program)
        self.assertEqual(marker_code(PeImage(program.read_bytes()))[0], b"MSI")
        self.assertTrue(filecmp.cmp(program.parent / "WebView2Loader.dll", LOADER, shallow=False))
        runtime_step = self.scratch / "runtime-setup.dll"
        runtime_step.write_bytes(subprocess.run(
            ["msiinfo", "extract", str(self.package), "Binary.RuntimeSetup"], check=True,
            capture_output=True, timeout=60).stdout)
        self.assert_signed_by_the_publisher(runtime_step)

    def test_every_executable_the_setup_program_packs_is_signed_but_microsofts_loader(self):
        packed = [content for content in fixture.setup_program_contents(self.setup)
                  if content.startswith(b"MZ")]
        loader = LOADER.read_bytes()
        self.assertEqual(packed.count(loader), 1, "Microsoft's loader is packed as it came")
        kinds = []
        for index, content in enumerate(packed):
            if content == loader:
                continue
            path = self.scratch / f"packed-{index}.exe"
            path.write_bytes(content)
            with self.subTest(kind_of_packed(content)):
                self.assert_signed_by_the_publisher(path)
            kinds.append(kind_of_packed(content))
        # The plug-ins are NSIS's own, which it unpacks and loads while it runs.
        self.assertEqual(sorted(kinds), ["plug-in", "plug-in", "program", "runtime step",
                                         "uninstaller"])


def kind_of_packed(content):
    if b"NullsoftInst" in content:
        return "uninstaller"
    if "usage: webview2-setup.exe".encode("utf-16-le") in content:
        return "runtime step"
    if b".shlbndl" in content:
        return "program"
    return "plug-in"


class SigningSettingTest(unittest.TestCase):
    """What the build does with a timestamp server, with no certificate, or with one it cannot
    use."""

    @classmethod
    def setUpClass(cls):
        cls.root = signing_fixture.TestRoot()
        cls.addClassCleanup(cls.root.cleanup)
        cls.publisher = cls.root.issue("publisher", PUBLISHER_SUBJECT)

    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = pathlib.Path(scratch.name)

    def test_with_a_timestamp_server_each_signature_is_timestamped(self):
        timestamps = signing_fixture.TimestampServer(self.root)
        self.addCleanup(timestamps.stop)
        result = fixture.run_build_installers(self.scratch, UNUSED_ADDRESS, kinds=["msi"], signing={
            "QUARVEX_SIGNING_CERTIFICATE": str(self.publisher.certificate),
            "QUARVEX_SIGNING_KEY": str(self.publisher.key),
            "QUARVEX_SIGNING_TIMESTAMP_URL": timestamps.address})
        self.assertEqual(result.returncode, 0, result.stderr)
        package, = self.scratch.glob("*.msi")
        verdict = self.root.verify(package)
        self.assertEqual(verdict.returncode, 0, verdict.stdout)
        self.assertIn("Timestamp Server Signature verification: ok", verdict.stdout)
        # The program, the runtime step and the package.
        self.assertEqual(timestamps.given, 3)

    def test_without_a_certificate_it_builds_unsigned_and_says_so_once(self):
        result = fixture.run_build_installers(self.scratch, UNUSED_ADDRESS, kinds=["msi"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr.count(NOT_SIGNING), 1)
        package, = self.scratch.glob("*.msi")
        self.assertNotEqual(self.root.verify(package).returncode, 0)

    def test_a_certificate_it_cannot_use_stops_the_build(self):
        bundle = self.publisher.pkcs12("right password")
        cases = {
            "a certificate without its key": (
                {"QUARVEX_SIGNING_CERTIFICATE": str(self.publisher.certificate)}, "go together"),
            "a PKCS#12 file and a PEM pair": (
                {"QUARVEX_SIGNING_PKCS12": str(bundle),
                 "QUARVEX_SIGNING_CERTIFICATE": str(self.publisher.certificate),
                 "QUARVEX_SIGNING_KEY": str(self.publisher.key)}, "not both"),
            "a wrong password": (
                {"QUARVEX_SIGNING_PKCS12": str(bundle),
                 "QUARVEX_SIGNING_PASSWORD": "wrong password"}, "signing quarvex.exe failed"),
        }
        for case, (signing, message) in cases.items():
            with self.subTest(case):
                result = fixture.run_build_installers(self.scratch, UNUSED_ADDRESS, kinds=["msi"],
                                                      signing=signing)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)
                self.assertNotIn(NOT_SIGNING, result.stderr)
                self.assertEqual(list(self.scratch.glob("*.msi")), [])


if __name__ == "__main__":
    unittest.main()
