"""The installers of `make installers`: the MSI package's tables read with msitools, and both
installers at work under Wine (see run_tests.sh for the prefix and the virtual display), signed
with a certificate made for the run, fetching the stand-in bootstrapper
(tests/windows/standin_bootstrapper) from a loopback server. The stand-in that is served carries a
signature of a "Microsoft Corporation" certificate under a root that the Wine prefix trusts for
the run; the installers check it exactly as the ones the build ships do."""

import contextlib
import filecmp
import pathlib
import subprocess
import tempfile
import unittest

import installer_fixture as fixture
import signing_fixture
import test_webview_under_wine as webview_run
import windows_build
from pe_image import PeImage
from test_executable import marker_code

MICROSOFT_BOOTSTRAPPER = "https://go.microsoft.com/fwlink/p/?LinkId=2124703"
UPGRADE_CODE = "{8B0C3F5E-6A1D-4C52-9E7B-2F4D1A6C3E90}"
MACHINE_UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
USER_UNINSTALL = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"
SETUP_ENTRY = rf"{USER_UNINSTALL}\{fixture.IDENTIFIER}"
RAN = ["ran: /silent /install"]
RUNTIME_STEP_RAN = "Running the WebView2 Runtime bootstrapper /silent /install"
NOT_INSTALLED = "The WebView2 Runtime was not installed: {}; the installation goes on without it"
DOWNLOAD_FAILED = NOT_INSTALLED.format("the server answered with HTTP status 404")
MICROSOFT = "/C=US/ST=Washington/L=Redmond/O=Microsoft Corporation/CN=Microsoft Corporation"
# Stand-in bootstrappers the installers must not run, and the reason each gets in the log.
REFUSED = {
    "another signer": 'it is signed by "Someone Else", not by "Microsoft Corporation"',
    "a byte changed after signing": "it has no valid signature (0x80096010)",  # TRUST_E_BAD_DIGEST
    "no signature": "it has no valid signature (0x800B0100)",  # TRUST_E_NOSIGNATURE
    # A "Microsoft Corporation" certificate under a root the prefix does not trust.
    "an unknown root": "its signature does not lead to a trusted root (0x800B010A)",
}
resources = contextlib.ExitStack()


def setUpModule():
    windows_build.prepare_wine_prefix()
    global root, publisher, bootstrappers, server
    with contextlib.ExitStack() as stack:
        root = signing_fixture.TestRoot()
        stack.callback(root.cleanup)
        publisher = root.issue("publisher", f"/O={fixture.PUBLISHER}/CN={fixture.PUBLISHER}")
        bootstrappers = stand_in_bootstrappers()
        server = fixture.BootstrapperServer(bootstrappers["genuine"])
        stack.callback(server.stop)
        stack.enter_context(root.trusted_by_wine())
        resources.enter_context(stack.pop_all())


def tearDownModule():
    resources.close()


def stand_in_bootstrappers():
    """The stand-in bootstrapper as Microsoft's ("genuine") and as each of REFUSED."""
    folder = root.folder
    microsoft = root.issue("microsoft", MICROSOFT)
    genuine = microsoft.sign(fixture.STANDIN_BOOTSTRAPPER, folder / "genuine.exe")
    broken = bytearray(genuine.read_bytes())
    broken[PeImage(bytes(broken)).section(".text").raw_offset] ^= 0xFF
    (folder / "broken.exe").write_bytes(broken)
    unknown_root = signing_fixture.TestRoot()
    try:
        impostor = unknown_root.issue("microsoft", MICROSOFT)
        untrusted = impostor.sign(fixture.STANDIN_BOOTSTRAPPER, folder / "untrusted.exe")
    finally:
        unknown_root.cleanup()
    return {
        "genuine": genuine,
        "another signer": root.issue("someone", "/O=Someone Else/CN=Someone Else").sign(
            fixture.STANDIN_BOOTSTRAPPER, folder / "someone.exe"),
        "a byte changed after signing": folder / "broken.exe",
        "no signature": fixture.STANDIN_BOOTSTRAPPER,
        "an unknown root": untrusted,
    }


def signing():
    """The build settings that sign with the run's publisher certificate: a PKCS#12 file with a
    password."""
    password = "test password"
    return {"QUARVEX_SIGNING_PKCS12": str(publisher.pkcs12(password)),
            "QUARVEX_SIGNING_PASSWORD": password}


@contextlib.contextmanager
def serving(name):
    server.served = bootstrappers[name]
    try:
        yield
    finally:
        server.served = bootstrappers["genuine"]


def start_menu_shortcut():
    # Wine 8's msiexec puts the shortcuts of an all-users package into the user's Start menu too.
    return (fixture.user_folder() / "AppData" / "Roaming" / "Microsoft" / "Windows" /
            "Start Menu" / "Programs" / f"{fixture.NAME}.lnk")


def product_entries(root):
    """The installed-programs entries named for the product: version by key."""
    return {key: values for key, values in fixture.registry_tree(root).items()
            if values.get("DisplayName") == fixture.NAME}


class InstalledProgramChecks:
    """What both installers must leave in the program's folder."""

    def assert_program_installed(self, folder, code, signed=True):
        program = folder / "quarvex.exe"
        text, _ = marker_code(PeImage(program.read_bytes()))
        self.assertEqual(text, code)
        if signed:
            verdict = root.verify(program)
            self.assertEqual(verdict.returncode, 0, verdict.stdout + verdict.stderr)
        self.assertTrue(filecmp.cmp(folder / "WebView2Loader.dll",
                                    windows_build.PROGRAM.parent / "WebView2Loader.dll",
                                    shallow=False))

    def assert_each_refused_bootstrapper_is_logged_and_not_run(self, installer, code, remove):
        for case, reason in REFUSED.items():
            with self.subTest(case), serving(case):
                bootstrapping = fixture.Bootstrapping(server)
                log = self.install(installer)
                self.assertEqual(bootstrapping.runs(), [])
                self.assertIn(NOT_INSTALLED.format(reason), log)
                self.assert_program_installed(self.installed, code)
                remove()

    def assert_page_gets_install_type(self, folder, name):
        """A page of the local origin asks the installed program, through the stand-in engine."""
        run = webview_run.StandInRun(folder / "quarvex.exe")
        self.assertTrue(run.played, "\n".join(run.lines))
        status, _, body = run.responses()["local-bundle-type"]
        self.assertEqual((status, body), (200, f'"{name}"'))


class MsiTablesTest(InstalledProgramChecks, unittest.TestCase):
    """The MSI package exactly as `make installers` leaves it."""

    package = windows_build.BUILD_DIR / f"{fixture.NAME}_{fixture.VERSION}_x64_en-US.msi"

    def table(self, name):
        # Tables with binary columns (Icon) are exported with their streams as files in the
        # working folder: keep them out of the source tree.
        with tempfile.TemporaryDirectory() as scratch:
            exported = subprocess.run(["msiinfo", "export", str(self.package), name],
                                      cwd=scratch, capture_output=True, text=True, check=True,
                                      timeout=60).stdout
        # Three lines of column names, column types and keys come first.
        return [line.split("\t") for line in exported.splitlines()[3:]]

    def test_product_identity_and_upgrade_code(self):
        properties = dict(row[:2] for row in self.table("Property"))
        self.assertEqual({name: properties.get(name) for name in (
            "ProductName", "ProductVersion", "Manufacturer", "UpgradeCode", "ALLUSERS",
            "ARPPRODUCTICON")}, {
            "ProductName": fixture.NAME, "ProductVersion": fixture.VERSION,
            "Manufacturer": fixture.PUBLISHER, "UpgradeCode": UPGRADE_CODE, "ALLUSERS": "1",
            "ARPPRODUCTICON": "ProductIcon"})
        self.assertEqual([row[0] for row in self.table("Icon")], ["ProductIcon"])
        summary = subprocess.run(["msiinfo", "suminfo", str(self.package)], capture_output=True,
                                 text=True, check=True, timeout=60).stdout
        self.assertIn("Template: x64;1033", summary)

    def test_files_go_to_the_64_bit_program_files_folder_with_a_start_menu_shortcut(self):
        files = {row[2]: row[1] for row in self.table("File")}
        self.assertEqual(files, {"quarvex.exe": "Program", "WebView2Loader.dll": "Program"})
        components = {row[0]: row[2] for row in self.table("Component")}
        directories = {row[0]: (row[1], row[2]) for row in self.table("Directory")}
        self.assertEqual(directories[components["Program"]],
                         ("ProgramFiles64Folder", fixture.NAME))
        shortcuts = [(row[1], row[2], row[4], row[8]) for row in self.table("Shortcut")]
        self.assertEqual(shortcuts, [("ProgramMenuFolder", fixture.NAME,
                                      "[INSTALLDIR]quarvex.exe", "ProductIcon")])

    def test_an_older_version_is_replaced_and_a_newer_one_kept(self):
        upgrades = sorted((row[0], row[1], row[2], row[6]) for row in self.table("Upgrade"))
        self.assertEqual(upgrades, [
            (UPGRADE_CODE, "", fixture.VERSION, "WIX_UPGRADE_DETECTED"),
            (UPGRADE_CODE, fixture.VERSION, "", "WIX_DOWNGRADE_DETECTED"),
        ])
        sequence = {row[0]: int(row[2]) for row in self.table("InstallExecuteSequence")}
        self.assertLess(sequence["InstallValidate"], sequence["RemoveExistingProducts"])
        self.assertLess(sequence["RemoveExistingProducts"], sequence["InstallInitialize"])

    def test_runtime_step_fetches_microsofts_signed_bootstrapper_after_the_files(self):
        actions = {row[0]: row[1:4] for row in self.table("CustomAction")}
        self.assertEqual(actions["PassBootstrapperSource"][2], MICROSOFT_BOOTSTRAPPER)
        # A DLL from the Binary table (1), deferred (1024) as the machine's account (2048), whose
        # failure does not stop the installation (64).
        self.assertEqual(actions["InstallWebView2Runtime"],
                         ["3137", "RuntimeSetup", "InstallWebView2Runtime"])
        sequence = {row[0]: (row[1], int(row[2])) for row in self.table("InstallExecuteSequence")}
        self.assertEqual(sequence["InstallWebView2Runtime"][0], "NOT REMOVE")
        self.assertLess(sequence["InstallFiles"][1], sequence["InstallWebView2Runtime"][1])
        self.assertLess(sequence["InstallWebView2Runtime"][1], sequence["InstallFinalize"][1])

    def test_packed_program_is_marked_msi(self):
        with tempfile.TemporaryDirectory() as scratch:
            subprocess.run(["msiextract", "-C", scratch, str(self.package)], check=True,
                           capture_output=True, timeout=60)
            folder = next(pathlib.Path(scratch).rglob("quarvex.exe")).parent
            self.assert_program_installed(folder, b"MSI", signed=False)


class MsiUnderWineTest(InstalledProgramChecks, unittest.TestCase):
    """msiexec installs, upgrades and removes a package that fetches from loopback."""

    installed = None

    @classmethod
    def setUpClass(cls):
        scratch = fixture.scratch_folder(cls)
        cls.package, = fixture.build_installers(scratch / "first", server.address, kinds=["msi"],
                                                signing=signing())
        cls.next_package, = fixture.build_installers(scratch / "next", server.address,
                                                     version=fixture.NEXT_VERSION, kinds=["msi"],
                                                     signing=signing())
        cls.log = scratch / "msiexec.log"
        cls.installed = fixture.drive_c() / "Program Files" / fixture.NAME

    def msiexec(self, action, package):
        result = fixture.wine("msiexec", action, windows_build.windows_path(package), "/qn",
                              "/l*v", windows_build.windows_path(self.log), check=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        return self.log.read_text(errors="replace")

    def install(self, package):
        self.addCleanup(fixture.wine, "msiexec", "/x", windows_build.windows_path(package), "/qn",
                        check=False)
        return self.msiexec("/i", package)

    def test_installs_upgrades_and_removes_keeping_the_users_data(self):
        bootstrapping = fixture.Bootstrapping(server)
        log = self.install(self.package)
        self.assert_program_installed(self.installed, b"MSI")
        self.assert_page_gets_install_type(self.installed, "msi")
        self.assertTrue(start_menu_shortcut().exists())
        self.assertEqual(bootstrapping.runs(), RAN)
        self.assertIn(RUNTIME_STEP_RAN, log)
        entries = list(product_entries(MACHINE_UNINSTALL).values())
        self.assertEqual([(entry["DisplayVersion"], entry["Publisher"]) for entry in entries],
                         [(fixture.VERSION, fixture.PUBLISHER)])

        self.install(self.next_package)
        entries = list(product_entries(MACHINE_UNINSTALL).values())
        self.assertEqual([entry["DisplayVersion"] for entry in entries], [fixture.NEXT_VERSION])
        self.assert_program_installed(self.installed, b"MSI")

        data = fixture.keep_user_data(self)
        self.msiexec("/x", self.next_package)
        self.assertFalse((self.installed / "quarvex.exe").exists())
        self.assertFalse((self.installed / "WebView2Loader.dll").exists())
        self.assertFalse(start_menu_shortcut().exists())
        self.assertEqual(product_entries(MACHINE_UNINSTALL), {})
        self.assertTrue(data.exists())

    def test_a_registered_runtime_is_left_alone(self):
        with fixture.registered_runtime(fixture.MACHINE_RUNTIME_KEY):
            bootstrapping = fixture.Bootstrapping(server)
            log = self.install(self.package)
        self.assertEqual((server.requests, bootstrapping.runs()), ([], []))
        self.assertIn("WebView2 Runtime 120.0.2210.91 is installed for all users; nothing to "
                      "download", log)

    def test_a_failed_download_is_logged_and_the_install_completes(self):
        bootstrapping = fixture.Bootstrapping(server)
        server.failing = True
        self.addCleanup(setattr, server, "failing", False)
        log = self.install(self.package)
        self.assertEqual(server.requests, [fixture.BOOTSTRAPPER_PATH])
        self.assertEqual(bootstrapping.runs(), [])
        self.assertIn(DOWNLOAD_FAILED, log)
        self.assert_program_installed(self.installed, b"MSI")

    def test_a_bootstrapper_that_is_not_microsofts_is_refused_with_the_reason_logged(self):
        self.assert_each_refused_bootstrapper_is_logged_and_not_run(
            self.package, b"MSI", remove=lambda: self.msiexec("/x", self.package))


class SetupUnderWineTest(InstalledProgramChecks, unittest.TestCase):
    """The NSIS setup program installs for the current user and its uninstaller removes it."""

    @classmethod
    def setUpClass(cls):
        scratch = fixture.scratch_folder(cls)
        cls.setup, = fixture.build_installers(scratch / "first", server.address, kinds=["nsis"],
                                              signing=signing())
        cls.next_setup, = fixture.build_installers(scratch / "next", server.address,
                                                   version=fixture.NEXT_VERSION, kinds=["nsis"],
                                                   signing=signing())
        cls.installed = fixture.user_folder() / "AppData" / "Local" / "Programs" / fixture.NAME
        cls.start_menu_shortcut = start_menu_shortcut()

    def install(self, setup):
        self.addCleanup(self.uninstall, check=False)
        result = fixture.wine(setup, "/S", check=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        return (self.installed / "install.log").read_text(errors="replace")

    def uninstall(self, check=True):
        uninstaller = self.installed / "uninstall.exe"
        if not uninstaller.exists():
            return
        fixture.wine(uninstaller, "/S", check=check)
        # The uninstaller runs on from a copy of itself and returns at once: wait for every
        # process of the prefix to end.
        subprocess.run(["wineserver", "-w"], check=True, timeout=300)

    def test_installs_over_an_older_version_and_removes_keeping_the_users_data(self):
        bootstrapping = fixture.Bootstrapping(server)
        log = self.install(self.setup)
        self.assert_program_installed(self.installed, b"NSS")
        self.assert_page_gets_install_type(self.installed, "nsis")
        uninstaller_signature = root.verify(self.installed / "uninstall.exe")
        self.assertEqual(uninstaller_signature.returncode, 0, uninstaller_signature.stdout)
        self.assertTrue(self.start_menu_shortcut.exists())
        self.assertEqual(bootstrapping.runs(), RAN)
        self.assertIn(RUNTIME_STEP_RAN, log)
        entry = fixture.registry_values(SETUP_ENTRY)
        program = "C:\\" + str(self.installed.relative_to(fixture.drive_c())).replace("/", "\\")
        uninstaller = rf'"{program}\uninstall.exe"'
        self.assertEqual({name: entry[name] for name in (
            "DisplayName", "DisplayVersion", "Publisher", "DisplayIcon", "UninstallString",
            "QuietUninstallString")}, {
            "DisplayName": fixture.NAME, "DisplayVersion": fixture.VERSION,
            "Publisher": fixture.PUBLISHER, "DisplayIcon": rf"{program}\quarvex.exe",
            "UninstallString": uninstaller, "QuietUninstallString": f"{uninstaller} /S"})
        self.assertGreater(int(entry["EstimatedSize"], 16), 0)

        self.install(self.next_setup)
        entries = list(product_entries(USER_UNINSTALL).values())
        self.assertEqual([entry["DisplayVersion"] for entry in entries], [fixture.NEXT_VERSION])
        self.assert_program_installed(self.installed, b"NSS")

        data = fixture.keep_user_data(self)
        self.uninstall()
        self.assertFalse(self.installed.exists())
        self.assertFalse(self.start_menu_shortcut.exists())
        self.assertIsNone(fixture.registry_values(SETUP_ENTRY))
        self.assertTrue(data.exists())

    def test_a_runtime_registered_for_the_user_is_left_alone(self):
        with fixture.registered_runtime(fixture.USER_RUNTIME_KEY):
            bootstrapping = fixture.Bootstrapping(server)
            log = self.install(self.setup)
        self.assertEqual((server.requests, bootstrapping.runs()), ([], []))
        self.assertIn("WebView2 Runtime 120.0.2210.91 is installed for the current user; nothing "
                      "to download", log)

    def test_a_failed_download_is_logged_and_the_install_completes(self):
        bootstrapping = fixture.Bootstrapping(server)
        server.failing = True
        self.addCleanup(setattr, server, "failing", False)
        log = self.install(self.setup)
        self.assertEqual(bootstrapping.runs(), [])
        self.assertIn(DOWNLOAD_FAILED, log)
        self.assert_program_installed(self.installed, b"NSS")

    def test_a_bootstrapper_that_is_not_microsofts_is_refused_with_the_reason_logged(self):
        self.assert_each_refused_bootstrapper_is_logged_and_not_run(self.setup, b"NSS",
                                                                    remove=self.uninstall)


class RuntimeStepTest(unittest.TestCase):
    """The installers' shared runtime step, run alone: what it refuses to run."""

    helper = fixture.RUNTIME_SETUP_DIR / "webview2-setup.exe"

    def run_step(self):
        result = fixture.wine(self.helper, server.address)
        return result.stdout.splitlines()

    def test_any_other_bootstrapper_is_not_run(self):
        for case, reason in REFUSED.items():
            with self.subTest(case), serving(case):
                bootstrapping = fixture.Bootstrapping(server)
                lines = self.run_step()
                self.assertEqual(bootstrapping.runs(), [])
                self.assertTrue(lines[-1].startswith(NOT_INSTALLED.format(reason)), lines)

    def test_a_version_left_by_a_removed_runtime_counts_as_none(self):
        key = fixture.MACHINE_RUNTIME_KEY
        fixture.wine("reg", "add", key, "/v", "pv", "/d", "0.0.0.0", "/f")
        self.addCleanup(fixture.wine, "reg", "delete", key, "/f", check=False)
        bootstrapping = fixture.Bootstrapping(server)
        self.run_step()
        self.assertEqual(bootstrapping.runs(), RAN)


if __name__ == "__main__":
    unittest.main()
