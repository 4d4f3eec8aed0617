"""Set-up and exit of the program on the GTK layer, in real processes on a virtual display."""

import os
import pathlib
import socket
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))

from page_server import PageServer  # noqa: E402
from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

PROBE = os.environ.get("QUARVEX_GTK_PROBE", "")
THEME_PAGE = pathlib.Path(__file__).parent / "theme_page"
FATAL = 101
# Far more than a healthy run takes; a run that hangs is killed then.
EXIT_TIMEOUT = 20
REPORT_TIMEOUT = 60


def free_port():
    with socket.socket() as listener:
        listener.bind(("127.0.0.1", 0))
        return listener.getsockname()[1]


def probe(data_home, *arguments):
    return Program(PROBE, data_home, arguments)


@unittest.skipUnless(PROBE and os.environ.get("DISPLAY"), "needs the GTK probe and a display")
class GtkProcess(unittest.TestCase):
    def setUp(self):
        data_home = tempfile.TemporaryDirectory()
        self.addCleanup(data_home.cleanup)
        self.data_home = data_home.name

    def assertNoGtkComplaint(self, stderr):
        self.assertNotIn("CRITICAL", stderr)
        self.assertNotIn("-WARNING", stderr)

    def test_set_up_failure_ends_the_process_with_101_and_its_line(self):
        started = time.monotonic()
        with probe(self.data_home, "setup-fails") as run:
            code = run.wait(timeout=EXIT_TIMEOUT)
            stderr = run.stderr()
        self.assertEqual(code, FATAL)
        self.assertLess(time.monotonic() - started, EXIT_TIMEOUT)
        self.assertRegex(stderr, r"^fatal error in thread 'main' at src/runtime/")
        self.assertIn("\nFailed to setup app: unsupported proxy scheme: ftp\n", stderr)
        self.assertNoGtkComplaint(stderr)

    def test_closing_the_window_while_its_web_view_starts_ends_the_run_with_zero(self):
        with probe(self.data_home, "close-while-creating") as run:
            code = run.wait(timeout=EXIT_TIMEOUT)
            stderr = run.stderr()
        self.assertEqual(code, 0)
        self.assertEqual(stderr, "")

    def test_configured_dark_theme_reaches_the_page_and_the_process_keeps_its_name(self):
        port = free_port()
        display = Display()
        try:
            with PageServer(port, THEME_PAGE) as server, \
                    probe(self.data_home, "dark-theme", f"http://127.0.0.1:{port}/") as run:
                report = server.report_of("theme", REPORT_TIMEOUT)
                name = pathlib.Path(f"/proc/{run.process.pid}/comm").read_text().strip()
                for window in display.windows_of(run.process.pid):
                    display.ask_to_close(window)
                code = run.wait(timeout=EXIT_TIMEOUT)
        finally:
            display.close()
        self.assertTrue(report["dark"])
        # The OS keeps 15 characters of a name.
        self.assertEqual(name, os.path.basename(PROBE)[:15])
        self.assertEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
