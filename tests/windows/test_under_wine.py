"""The Windows pieces of the core and of the Windows layer at work, the probe run under Wine (see
run_tests.sh for the prefix and the virtual display)."""

import getpass
import os
import pathlib
import subprocess
import tempfile
import unittest

import windows_build

STACK_OVERFLOW_STATUS = 0xC00000FD


def setUpModule():
    windows_build.prepare_wine_prefix()


def run_under_wine(executable, *arguments, environment=None):
    return subprocess.run(["wine", str(executable), *arguments], capture_output=True,
                          encoding="utf-8", timeout=120, env=environment)


class ProbeUnderWineTest(unittest.TestCase):

    def assert_prints(self, executable, lines):
        result = run_under_wine(executable)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), lines)

    def test_built_executable_reports_msi(self):
        self.assert_prints(windows_build.PROBE, ["bundle_type: msi", "invoke key length: 20"])

    def test_copy_packaged_as_nsis_reports_nsis(self):
        with tempfile.TemporaryDirectory() as scratch:
            packaged = pathlib.Path(scratch) / "quarvex_probe.exe"
            result = windows_build.set_install_type(windows_build.PROBE, "NSS", packaged)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assert_prints(packaged, ["bundle_type: nsis", "invoke key length: 20"])

    def test_context_thread_has_room_beyond_the_main_thread_stack(self):
        result = run_under_wine(windows_build.PROBE, "deep-stack")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "reached depth 6144\n")

    def test_user_folders_and_language_come_from_the_session(self):
        # Wine takes the user's language from the locale variables and names the profile folder
        # after the Unix user.
        local_data = rf"C:\users\{getpass.getuser()}\AppData\Local"
        for locale, language in [("C.UTF-8", "en-US"), ("de_DE.UTF-8", "de-DE")]:
            with self.subTest(locale=locale):
                result = run_under_wine(windows_build.PROBE, "user-environment",
                                        environment={**os.environ, "LC_ALL": locale})
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.splitlines(),
                                 [f"local data: {local_data}", f"language: {language}"])

    def test_drop_target_reports_dragged_files_in_client_coordinates(self):
        result = run_under_wine(windows_build.PROBE, "file-drop")
        self.assertEqual(result.returncode, 0, result.stderr)
        files = r"[C:\docs\notes.txt] [D:\Bücher\a b.md]"
        self.assertEqual(result.stdout.splitlines(), [
            # Nobody listens before a web view takes the drops over.
            "before take-over -> 0",
            f"entered {files} at 10,20 -> 1",
            "over at 11,22 -> 1",
            f"dropped {files} at 12,24 -> 1",
            f"entered {files} at 0,0 -> 1",
            "left",
            # A drag of text only carries no file list, and the shell refuses it.
            "entered no files at 10,20 -> 0",
            "over at 11,22 -> 0",
            "dropped no files at 12,24 -> 0",
            "entered no files at 0,0 -> 0",
            "left",
        ])

    def test_what_queued_tasks_hold_is_released_before_com_goes(self):
        # As after a fatal error: the platform goes with requests' deferrals still queued.
        result = run_under_wine(windows_build.PROBE, "release-at-shutdown")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "released inside the apartment: 1\n")

    def test_stack_overflow_is_reported_with_the_thread_name(self):
        result = run_under_wine(windows_build.PROBE, "overflow")
        self.assertEqual(result.returncode, STACK_OVERFLOW_STATUS & 0xFF)
        self.assertIn("\nthread 'context-builder' has overflowed its stack\n"
                      "fatal runtime error: stack overflow\n", result.stderr)


if __name__ == "__main__":
    unittest.main()
