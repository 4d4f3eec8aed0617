"""The program under Wine, which has no web engine runtime: Microsoft's loader, asked once at
start-up, finds none; the program opens its window, explains the missing runtime in a task dialog,
and fails its set-up once the dialog is dismissed (see run_tests.sh for the prefix and the virtual
display)."""

import shutil
import subprocess
import tempfile
import time
import unittest

import windows_build

RUNTIME_CLIENT = r"Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
DOWNLOAD_ADDRESS = "https://developer.microsoft.com/en-us/microsoft-edge/webview2"
DIALOG_CONTENT = (
    "Could not find the WebView2 Runtime.\n\n"
    f'Make sure it is installed or download it from <A href="{DOWNLOAD_ADDRESS}">'
    f"{DOWNLOAD_ADDRESS}</A>\n\n"
    "You may have it installed on another user account, but it is not available for this one.\n")
RUNTIME_MISSING_REPORT = "Failed to setup app: the web view runtime is not installed\n"
DAMAGED_CONTENT = ("The installation of this program is damaged: WebView2Loader.dll is missing "
                   "from its folder or cannot be used.\n\nRepair the program or install it again.\n")
DAMAGED_REPORT = ("Failed to setup app: the program's installation is damaged: WebView2Loader.dll "
                  "is missing or broken\n")
SCREENSHOT = windows_build.BUILD_DIR / "missing-runtime-dialog.png"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
DIALOG_WAIT_SECONDS = 60


def setUpModule():
    windows_build.prepare_wine_prefix()


def probe(scenario):
    """What the probe, another program on the same desktop, sees of the running program."""
    result = subprocess.run(["wine", str(windows_build.PROBE), scenario], capture_output=True,
                            text=True, timeout=120)
    return result.stdout


def find_dialog(program):
    """The X window of the dialog titled "Error", once it is on screen; None if the program ends
    or the wait runs out first."""
    deadline = time.monotonic() + DIALOG_WAIT_SECONDS
    while time.monotonic() < deadline and program.poll() is None:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Error$"],
                               capture_output=True, text=True)
        if found.stdout.split():
            return found.stdout.split()[-1]
        time.sleep(0.25)
    return None


def dismiss(dialog, key):
    # Without a window manager keys go to the window under the pointer unless it is focused.
    subprocess.run(["xdotool", "windowfocus", "--sync", dialog, "key", key], check=True,
                   timeout=30)


class ProgramRun:
    """One run of the program: starts it, lets `while_dialog_shows` look at the desktop while
    the dialog is up, dismisses the dialog with `key`, and keeps how the program ended."""

    def __init__(self, while_dialog_shows=lambda: None, key="Return",
                 executable=windows_build.PROGRAM):
        program = subprocess.Popen(["wine", str(executable)], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        try:
            self.dialog = find_dialog(program)
            if self.dialog is not None:
                while_dialog_shows()
                dismiss(self.dialog, key)
            _, self.stderr = program.communicate(timeout=60)
        finally:
            if program.poll() is None:
                program.kill()
                program.communicate()
        self.exit_code = program.returncode


class MissingRuntimeTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.seen = {}

        def look():
            cls.seen["window"] = probe("shell-window")
            cls.seen["dialog"] = probe("error-dialog")
            SCREENSHOT.unlink(missing_ok=True)
            subprocess.run(["import", "-window", "root", str(SCREENSHOT)], check=True,
                           timeout=60)

        cls.program = ProgramRun(look)

    def setUp(self):
        self.assertIsNotNone(self.program.dialog, "no dialog appeared")

    def test_window_is_open_behind_the_dialog(self):
        self.assertEqual(self.seen["window"].splitlines(), [
            "title: QUAR VEX",
            "client: 800x600",
            # Visible, clip siblings, caption, system menu, sizing border, minimize and maximize.
            "styles: 0x14cf0000",
            # App window, window edge, accept files.
            "extended styles: 0x00040110",
        ])

    def test_dialog_shows_the_missing_runtime_text_with_its_link_and_one_button(self):
        dialog = self.seen["dialog"]
        self.assertIn("\nSysLink: " + DIALOG_CONTENT + "\n", dialog)
        buttons = [line for line in dialog.splitlines() if line.startswith("Button: ")]
        self.assertEqual(buttons, ["Button: OK"])
        self.assertEqual(SCREENSHOT.read_bytes()[:8], PNG_SIGNATURE)

    def test_dismissing_the_dialog_fails_set_up(self):
        self.assertEqual(self.program.exit_code, 101)
        self.assertTrue(self.program.stderr.endswith(RUNTIME_MISSING_REPORT), self.program.stderr)


class RegisteredRuntimeTest(unittest.TestCase):
    """The loader decides, not the updater's registration: a version registered where the updater
    keeps it, without a runtime behind it, is no runtime."""

    def test_a_registered_version_without_a_runtime_still_shows_the_dialog(self):
        key = rf"HKLM\SOFTWARE\WOW6432Node\{RUNTIME_CLIENT}"
        subprocess.run(["wine", "reg", "add", key, "/v", "pv", "/d", "120.0.2210.91", "/f"],
                       check=True, capture_output=True, timeout=120)
        self.addCleanup(subprocess.run, ["wine", "reg", "delete", key, "/f"],
                        capture_output=True, timeout=120)
        # Closing ends the dialog as OK does. (Esc should too; Wine 8's task dialog ignores it.)
        run = ProgramRun(key="alt+F4")
        self.assertIsNotNone(run.dialog)
        self.assertEqual(run.exit_code, 101)
        self.assertTrue(run.stderr.endswith(RUNTIME_MISSING_REPORT), run.stderr)



class OldRuntimeTest(unittest.TestCase):
    """A runtime older than the program can use counts as none: asked with the program's own
    environment options, the loader finds no runtime it may start."""

    def test_a_runtime_too_old_shows_the_dialog(self):
        with windows_build.runtime_folder(windows_build.OLD_STANDIN_RUNTIME):
            run = ProgramRun()
        self.assertIsNotNone(run.dialog, run.stderr)
        self.assertEqual(run.exit_code, 101)
        self.assertTrue(run.stderr.endswith(RUNTIME_MISSING_REPORT), run.stderr)


class MissingLoaderTest(unittest.TestCase):
    """The loader that ships beside the executable is gone (deleted, quarantined): a runtime is
    there, so the user is told to repair the program, not to install the runtime."""

    def test_a_program_without_its_loader_says_its_installation_is_damaged(self):
        seen = {}
        with tempfile.TemporaryDirectory(dir=windows_build.BUILD_DIR) as folder:
            # The policy names the runtime folder by the executable's name, wherever it lies.
            program = shutil.copy(windows_build.PROGRAM, folder)
            with windows_build.runtime_folder(windows_build.STANDIN_RUNTIME):
                run = ProgramRun(lambda: seen.update(dialog=probe("error-dialog")),
                                 executable=program)
        self.assertIsNotNone(run.dialog, run.stderr)
        self.assertIn(DAMAGED_CONTENT, seen["dialog"])
        buttons = [line for line in seen["dialog"].splitlines() if line.startswith("Button: ")]
        self.assertEqual(buttons, ["Button: OK"])
        self.assertEqual(run.exit_code, 101)
        self.assertTrue(run.stderr.endswith(DAMAGED_REPORT), run.stderr)


if __name__ == "__main__":
    unittest.main()
