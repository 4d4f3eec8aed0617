"""The bridge of a local page after its page process was killed and the page came back."""

import os
import signal
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))

from page_server import PageServer  # noqa: E402
from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

PROGRAM = os.environ.get("QUARVEX_E2E_REVIVAL_PROGRAM", "")
PORT = int(os.environ.get("QUARVEX_E2E_PORT", "0"))
REPORT_TIMEOUT = 60
# The page holds this many close requests once it came back, then lets go.
HELD_CLOSE_REQUESTS = 3
# What the program says when a page process dies again soon after the page was brought back.
NOT_RELOADED = "page process crashed again soon after a reload; the page is not reloaded"
EXIT_TIMEOUT = 10
# /proc shows the first 15 bytes of a process name.
WEB_PROCESS_NAME = "WebKitWebProces"


def kill_web_processes(session):
    """Kills every web process of the program's session; returns how many there were."""
    killed = 0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read()
        except OSError:
            continue
        name = fields[fields.index("(") + 1:fields.rindex(")")]
        session_id = int(fields[fields.rindex(")") + 2:].split()[3])
        if name == WEB_PROCESS_NAME and session_id == session:
            os.kill(int(entry), signal.SIGKILL)
            killed += 1
    return killed


@unittest.skipUnless(PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end program and a display")
class PageProcessKilled(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        display = Display()
        try:
            with tempfile.TemporaryDirectory() as data_home, PageServer(PORT) as server, \
                    Program(PROGRAM, data_home) as program:
                cls.before = server.report_of("revival", REPORT_TIMEOUT)
                cls.killed = kill_web_processes(program.process.pid)
                cls.after = server.report_of("revival", REPORT_TIMEOUT)
                (window,) = display.windows_of(program.process.pid)
                cls.held_close_requests = []
                for _ in range(HELD_CLOSE_REQUESTS):
                    display.ask_to_close(window)
                    report = server.report_of("close-requested", REPORT_TIMEOUT)
                    cls.held_close_requests.append(report["seen"])
                display.ask_to_close(window)
                cls.exit_code = program.wait(timeout=30)
        finally:
            display.close()

    def test_the_page_came_back_in_a_new_document(self):
        self.assertGreaterEqual(self.killed, 1)
        self.assertNotEqual(self.after["documentId"], self.before["documentId"])
        self.assertEqual((self.before["load"], self.after["load"]), (1, 2))

    def test_calls_on_both_transports_and_an_event_are_answered_before_and_after(self):
        for when, report in (("before", self.before), ("after", self.after)):
            with self.subTest(load=when):
                self.assertEqual(report["awaitedCall"], {"ok": "0.1.0"})
                self.assertEqual(report["ipcCall"], {"ok": "0.1.0"})
                self.assertEqual(report["failedIpcFetches"], 1)
                self.assertEqual(report["postMessageCall"], {"ok": "0.1.0"})
                self.assertEqual(report["event"], {"ok": report["documentId"]})

    def test_every_held_close_request_reaches_the_page(self):
        self.assertIn("ok", self.after["holdingCloseRequests"])
        self.assertEqual(self.held_close_requests, [1, 2, 3])

    def test_closing_the_window_once_let_go_ends_the_program_with_zero(self):
        self.assertEqual(self.exit_code, 0)


@unittest.skipUnless(PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end program and a display")
class HoldingPageProcessKilledTwice(unittest.TestCase):
    """The page holding the close requests dies again soon after it came back, so it is not
    brought back; its hold died with it."""

    def test_closing_the_window_ends_the_program_with_zero(self):
        display = Display()
        self.addCleanup(display.close)
        with tempfile.TemporaryDirectory() as data_home, PageServer(PORT) as server, \
                Program(PROGRAM, data_home) as program:
            server.report_of("revival", REPORT_TIMEOUT)
            kill_web_processes(program.process.pid)
            came_back = server.report_of("revival", REPORT_TIMEOUT)
            self.assertIn("ok", came_back["holdingCloseRequests"])
            self.assertGreaterEqual(kill_web_processes(program.process.pid), 1)
            self.assertTrue(program.wait_for_stderr(NOT_RELOADED, REPORT_TIMEOUT))
            (window,) = display.windows_of(program.process.pid)
            display.ask_to_close(window)
            self.assertEqual(program.wait(timeout=EXIT_TIMEOUT), 0)


if __name__ == "__main__":
    unittest.main()
