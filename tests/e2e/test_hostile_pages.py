"""Hosted pages that attack the shell through the bridge, and look for its invoke key."""

import os
import pathlib
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))

from page_server import PageServer  # noqa: E402
from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

REMOTE_PROGRAM = os.environ.get("QUARVEX_E2E_PROGRAM", "")
HOSTILE_PROGRAM = os.environ.get("QUARVEX_E2E_HOSTILE_PROGRAM", "")
PORT = int(os.environ.get("QUARVEX_E2E_PORT", "0"))
HOSTILE_PAGE_DIR = pathlib.Path(__file__).parent / "hostile_page"
REPORT_TIMEOUT = 60
# Time for posts still on their way from the page that left to reach the shell.
SETTLE_TIME = 1
REFUSAL = "Command plugin:app|version not allowed by ACL"


def run_program(program_path, index):
    """Runs the program on the hostile page `index` until its reports are in, then closes its
    window as a user would; returns the reports by page, the exit code and standard error."""
    display = Display()
    try:
        with tempfile.TemporaryDirectory() as data_home, \
                PageServer(PORT, HOSTILE_PAGE_DIR, index) as server, \
                Program(program_path, data_home) as program:
            reports = {}
            first = server.next_report(REPORT_TIMEOUT)
            reports[first["page"]] = first
            if first["page"] == "hostile":
                reports["landed"] = server.report_of("landed", REPORT_TIMEOUT)
            time.sleep(SETTLE_TIME)
            for window in display.windows_of(program.process.pid):
                display.ask_to_close(window)
            exit_code = program.wait(timeout=30)
            return reports, exit_code, program.stderr()
    finally:
        display.close()


@unittest.skipUnless(HOSTILE_PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end programs and a display")
class RedirectToTheLocalOrigin(unittest.TestCase):
    """The page posts a listener for the main window's close requests while it navigates to the
    shell's local origin, whose page then reports from there."""

    @classmethod
    def setUpClass(cls):
        cls.reports, cls.exit_code, cls.stderr = run_program(HOSTILE_PROGRAM, "index.html")

    def test_the_page_hears_its_calls_without_the_key_and_is_refused_as_remote(self):
        hostile = self.reports["hostile"]
        self.assertEqual(hostile["heardCalls"], 1)
        self.assertIs(hostile["heardKeyField"], False)
        self.assertEqual(hostile["listen"],
                         {"error": "Command plugin:event|listen not allowed by ACL"})
        self.assertNotIn("invoke key did not match", self.stderr)

    def test_the_page_has_no_message_handler_of_its_own(self):
        self.assertEqual(self.reports["hostile"]["ownMessageHandlers"], "undefined")

    def test_the_navigation_reached_the_local_origin(self):
        self.assertEqual(self.reports["landed"]["origin"], "quarvex://localhost")

    def test_no_post_of_the_page_that_left_holds_the_window(self):
        self.assertEqual(self.exit_code, 0)


@unittest.skipUnless(REMOTE_PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end program and a display")
class KeyInItsClosure(unittest.TestCase):
    """A page that wraps, before it calls, all that the bridge could hand the key to, calls on the
    ipc protocol and by awaited messages at "/", and by awaited messages alone at "/csp", where a
    policy blocks the protocol."""

    @classmethod
    def setUpClass(cls):
        display = Display()
        try:
            with tempfile.TemporaryDirectory() as data_home, \
                    PageServer(PORT, HOSTILE_PAGE_DIR, "closure.html") as server, \
                    Program(REMOTE_PROGRAM, data_home) as program:
                cls.reports = {page: server.report_of(page, REPORT_TIMEOUT)
                               for page in ("/", "/csp")}
                for window in display.windows_of(program.process.pid):
                    display.ask_to_close(window)
                cls.exit_code = program.wait(timeout=30)
        finally:
            display.close()

    def test_every_call_carries_the_key_and_is_refused_as_remote(self):
        for page, report in self.reports.items():
            with self.subTest(page=page):
                self.assertEqual(report["calls"], {"json": {"error": REFUSAL},
                                                   "binary": {"error": REFUSAL}})

    def test_nothing_the_page_reaches_sees_the_key(self):
        for page, report in self.reports.items():
            with self.subTest(page=page):
                self.assertEqual(report["sightings"], [])
                self.assertEqual(report["unfiredTraps"], [])
                # The page hears its awaited calls, and the bridge's conversion hook on its own
                # payload, only without the key.
                self.assertIn("listener ipc:call", report["trapsFired"])
                self.assertIn("get __SHELL_TO_IPC_KEY__", report["trapsFired"])

    def test_the_shell_closes_with_zero(self):
        self.assertEqual(self.exit_code, 0)


@unittest.skipUnless(REMOTE_PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end program and a display")
class CrashInputs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        reports, cls.exit_code, cls.stderr = run_program(REMOTE_PROGRAM, "crash_inputs.html")
        cls.findings = reports["crash-inputs"]

    def test_ipc_drops_each_without_the_key_and_answers_the_next_call(self):
        self.assertEqual(set(self.findings["ipc"]),
                         {"overflowingNumber", "deepArray", "invalidUtf8", "loneSurrogateEscape"})
        for name, finding in self.findings["ipc"].items():
            with self.subTest(input=name):
                # The engine fails a request the shell dropped, as it fails one to no server.
                self.assertEqual(set(finding["reply"]), {"error"})
                self.assertEqual(finding["next"], {"error": REFUSAL})

    def test_the_message_channel_answers_the_next_call_after_each(self):
        for channel in ("postMessage", "awaited"):
            self.assertEqual(set(self.findings[channel]), {"overflowingNumber", "deepArray",
                                                           "loneSurrogate", "loneSurrogateEscape"})
            for name, finding in self.findings[channel].items():
                with self.subTest(channel=channel, input=name):
                    self.assertEqual(finding["next"], {"error": REFUSAL})

    def test_the_shell_still_closes_with_zero(self):
        self.assertEqual(self.exit_code, 0)


@unittest.skipUnless(REMOTE_PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end program and a display")
class UnencodedAddress(unittest.TestCase):
    """A page whose address holds characters that engines leave unencoded is answered like any
    other, over every transport."""

    def test_every_call_is_answered(self):
        reports, exit_code, _ = run_program(REMOTE_PROGRAM, "unencoded_address.html")
        findings = reports["unencoded-address"]
        self.assertIn("?files=a|b^[0]{x}`#c#d|e", findings["address"])
        for transport in ("awaited", "ipc"):
            with self.subTest(transport=transport):
                self.assertEqual(findings[transport], {"error": REFUSAL})
        self.assertEqual(exit_code, 0)


if __name__ == "__main__":
    unittest.main()
