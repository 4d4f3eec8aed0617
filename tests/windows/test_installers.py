"""The installers of `make installers`: the MSI package's tables read with msitools, and both
installers at work under Wine (see run_tests.sh for the prefix and the virtual display), fetching
the stand-in bootstrapper (tests/windows/standin_bootstrapper) from a loopback server."""

import filecmp
import pathlib
import subprocess
import tempfile
import unittest

import installer_fixture as fixture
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
DOWNLOAD_FAILED = ("The WebView2 Runtime was not installed: the server answered with HTTP status "
                   "404; the installation goes on without it")


def setUpModule():
    windows_build.prepare_wine_prefix()
    global server
    server = fixture.BootstrapperServer()


def tearDownModule():
    server.stop()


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

    def assert_program_installed(self, folder, code):
        program = folder / "quarvex.exe"
        text, _ = marker_code(PeImage(program.read_bytes()))
        self.assertEqual(text, code)
        self.assertTrue(filecmp.cmp(folder / "WebView2Loader.dll",
                                    windows_build.PROGRAM.parent / "WebView2Loader.dll",
                                    shallow=False))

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
        self.assertEqual(actions["PassBootstrapperSource"][2],
                         f"{MICROSOFT_BOOTSTRAPPER} Microsoft Corporation")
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
            self.assert_program_installed(folder, b"MSI")


class MsiUnderWineTest(InstalledProgramChecks, unittest.TestCase):
    """msiexec installs, upgrades and removes a package that fetches from loopback."""

    installed = None

    @classmethod
    def setUpClass(cls):
        scratch = fixture.scratch_folder(cls)
        cls.package, = fixture.build_installers(scratch / "first", server.address, kinds=["msi"])
        cls.next_package, = fixture.build_installers(scratch / "next", server.address,
                                                     version=fixture.NEXT_VERSION, kinds=["msi"])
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


class SetupUnderWineTest(InstalledProgramChecks, unittest.TestCase):
    """The NSIS setup program installs for the current user and its uninstaller removes it."""

    @classmethod
    def setUpClass(cls):
        scratch = fixture.scratch_folder(cls)
        cls.setup, = fixture.build_installers(scratch / "first", server.address, kinds=["nsis"])
        cls.next_setup, = fixture.build_installers(scratch / "next", server.address,
                                                   version=fixture.NEXT_VERSION, kinds=["nsis"])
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


class RuntimeStepTest(unittest.TestCase):
    """The installers' shared runtime step, run alone: what it refuses to run."""

    helper = fixture.RUNTIME_SETUP_DIR / "webview2-setup.exe"

    def run_step(self, signer=""):
        result = fixture.wine(self.helper, server.address, signer)
        return result.stdout.splitlines()

    def test_an_unsigned_bootstrapper_is_not_run(self):
        bootstrapping = fixture.Bootstrapping(server)
        lines = self.run_step("Microsoft Corporation")
        self.assertEqual(bootstrapping.runs(), [])
        # TRUST_E_NOSIGNATURE
        self.assertIn("The WebView2 Runtime was not installed: it has no valid signature "
                      "(0x800B0100)", lines[-1])

    def test_a_version_left_by_a_removed_runtime_counts_as_none(self):
        key = fixture.MACHINE_RUNTIME_KEY
        fixture.wine("reg", "add", key, "/v", "pv", "/d", "0.0.0.0", "/f")
        self.addCleanup(fixture.wine, "reg", "delete", key, "/f", check=False)
        bootstrapping = fixture.Bootstrapping(server)
        self.run_step()
        self.assertEqual(bootstrapping.runs(), RAN)


if __name__ == "__main__":
    unittest.main()
