"""The Windows pieces of the core at work, the probe run under Wine (see run_tests.sh for the
prefix and the virtual display)."""

import pathlib
import subprocess
import tempfile
import unittest

import windows_build

STACK_OVERFLOW_STATUS = 0xC00000FD


def setUpModule():
    windows_build.prepare_wine_prefix()


def run_under_wine(executable, *arguments):
    return subprocess.run(["wine", str(executable), *arguments], capture_output=True, text=True,
                          timeout=120)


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

    def test_stack_overflow_is_reported_with_the_thread_name(self):
        result = run_under_wine(windows_build.PROBE, "overflow")
        self.assertEqual(result.returncode, STACK_OVERFLOW_STATUS & 0xFF)
        self.assertIn("\nthread 'context-builder' has overflowed its stack\n"
                      "fatal runtime error: stack overflow\n", result.stderr)


if __name__ == "__main__":
    unittest.main()
