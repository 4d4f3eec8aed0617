"""Start-up and exit codes of real processes, on the in-memory desktop."""
import os
import subprocess
import unittest

PROBE = os.environ["QUARVEX_STARTUP_PROBE"]
PROGRAM = os.environ["QUARVEX_PROGRAM"]
FATAL = 101


def run_probe(scenario):
    return subprocess.run([PROBE, scenario], capture_output=True, text=True, timeout=30)


class StartupTest(unittest.TestCase):
    def test_closing_the_window_exits_zero_silently(self):
        result = run_probe("close-window")
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stderr, "")
        self.assertEqual(result.stdout, "creating window main\n")

    def test_failed_context_reports_on_its_thread_and_creates_no_window(self):
        result = run_probe("context-fails")
        self.assertEqual(result.returncode, FATAL)
        self.assertEqual(result.stdout, "")
        lines = result.stderr.splitlines()
        self.assertRegex(lines[0], r"^fatal error in thread 'context-builder' at "
                                   r"tests/process/startup_probe\.cpp:\d+:\d+:$")
        self.assertEqual(lines[1], "context construction failed on purpose")
        self.assertEqual(lines[2:],
                         ["the generated application context panicked during creation"])

    def test_stack_overflow_is_reported_with_the_thread_name(self):
        result = run_probe("context-overflows")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("thread 'context-builder' has overflowed its stack", result.stderr)
        self.assertEqual(result.stdout, "")

    def test_process_keeps_the_program_name_and_the_context_thread_its_own(self):
        result = run_probe("thread-names")
        self.assertEqual(result.returncode, 0)
        # The OS keeps 15 characters of a name.
        program_name = os.path.basename(PROBE)[:15]
        self.assertEqual(result.stdout.splitlines(),
                         [f"process {program_name}, context thread context-builder",
                          "creating window main"])

    def test_window_creation_failure_is_fatal_after_the_loop_starts(self):
        result = run_probe("window-fails")
        self.assertEqual(result.returncode, FATAL)
        self.assertEqual(result.stdout, "creating window main\n")
        self.assertRegex(result.stderr, r"^fatal error in thread 'main' at src/runtime/")
        self.assertIn("\nFailed to setup app: the desktop refused the window\n", result.stderr)

    def test_application_that_cannot_be_built_is_fatal(self):
        result = run_probe("start-fails")
        self.assertEqual(result.returncode, FATAL)
        self.assertEqual(result.stdout, "")
        self.assertIn("\nerror while running the application: no desktop to talk to\n",
                      result.stderr)


class ExecutableTest(unittest.TestCase):
    def test_program_carries_the_install_type_marker_section(self):
        sections = subprocess.run(["readelf", "-S", "-W", PROGRAM], capture_output=True,
                                  text=True, check=True).stdout
        marker = [line for line in sections.splitlines() if " .shlbndl " in line]
        self.assertEqual(len(marker), 1, sections)
        fields = marker[0].split("]", 1)[1].split()
        # name, type, address, offset, size, entry size, flags
        self.assertEqual(fields[1], "PROGBITS")
        self.assertEqual(int(fields[4], 16), 16)
        self.assertEqual(fields[6], "WA")


if __name__ == "__main__":
    unittest.main()
