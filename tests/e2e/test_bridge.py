"""The real program on a virtual display, loading a hosted page from loopback that calls the bridge."""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))

from page_server import PageServer  # noqa: E402
from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

PROGRAM = os.environ.get("QUARVEX_E2E_PROGRAM", "")
PORT = int(os.environ.get("QUARVEX_E2E_PORT", "0"))
REPORT_TIMEOUT = 60
TITLE = "QUAR VEX"


def refused(command):
    return {"error": f"Command {command} not allowed by ACL"}


EXPECTED_REFUSALS = {
    "binaryArgument": refused("plugin:window|title"),
    "title": refused("plugin:window|title"),
    "log": refused("plugin:log|log"),
    "listen": refused("plugin:event|listen"),
    "appCommand": {"error": "Command greet not found"},
    "channelFetch": {"error": "missing channel id header"},
    # Past the length from which answers travel as a call in the bridge's world; the csp page
    # shows that a policy without eval does not stop it.
    "longCommand": refused("plugin:window|" + "x" * 20000),
}


# A cross-origin reply without the access-control headers would make the page's fetch reject, so a
# readable status and text prove them.
def failure(status, text):
    return {"status": status, "text": text}


EXPECTED_CRAFTED = {
    "get": failure(405, "only POST and OPTIONS are allowed"),
    "missingKey": failure(500, "missing Shell-Invoke-Key header"),
    "badCallback": failure(500, "Shell-Callback header value must be a numeric string"),
    "badType": failure(500, "content type text/plain is not implemented"),
    "charsetType": failure(500,
                           "content type application/json; charset=utf-8 is not implemented"),
    # No answer; the shell fails the request, so that the engine does not keep it and its body.
    "wrongKey": "rejected",
    "headerValues": {
        "space": failure(500, "Shell-Callback header value must be a numeric string"),
        "tab": failure(500, "Shell-Callback header value must be a numeric string"),
        "del": failure(500, "Shell-Callback header value must be a string"),
        "aboveAscii": failure(500, "Shell-Callback header value must be a string"),
    },
}


class ProgramRun:
    """One run of the program: both pages report, the csp page closes its window, then the test
    closes the window as a user would."""

    def __init__(self, data_home):
        display = Display()
        try:
            with PageServer(PORT) as server, Program(PROGRAM, data_home) as program:
                self.reports = {}
                for _ in range(2):
                    report = server.next_report(REPORT_TIMEOUT)
                    self.reports[report["page"]] = report
                self.requested_paths = list(server.requested_paths)
                # Time for the engine to pass on the csp page's window.close().
                time.sleep(1)
                self.windows_after_page_close = display.windows_of(program.process.pid)
                self.alive_after_page_close = program.process.poll() is None
                for window in self.windows_after_page_close:
                    display.ask_to_close(window)
                self.exit_code = program.wait(timeout=30)
                self.stderr = program.stderr()
        finally:
            display.close()


@unittest.skipUnless(PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end program and a display")
class HostedPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        data_home = tempfile.TemporaryDirectory()
        cls.addClassCleanup(data_home.cleanup)
        cls.first = ProgramRun(data_home.name)
        cls.restarted = ProgramRun(data_home.name)

    def test_page_sees_the_shell_and_its_labels(self):
        for page, report in self.first.reports.items():
            with self.subTest(page=page):
                self.assertTrue(report["isShell"])
                self.assertEqual(report["labels"], ["main", "main"])

    def test_hosted_page_is_refused_over_fetch_and_over_messages(self):
        self.assertEqual(set(self.first.reports), {"/", "/csp"})
        self.assertTrue(self.first.reports["/csp"]["ipcFetchBlocked"])
        for page, report in self.first.reports.items():
            for name, expected in EXPECTED_REFUSALS.items():
                with self.subTest(page=page, call=name):
                    self.assertEqual(report["refusals"][name], expected)

    def test_json_arguments_go_as_awaited_messages_the_binary_one_to_the_ipc_address(self):
        # The calls with JSON arguments are awaited messages on both pages. On the csp page the
        # ipc protocol is blocked: the binary call is sent again as an awaited message too.
        json_calls = len(EXPECTED_REFUSALS) - 1
        awaited = {"/": json_calls, "/csp": json_calls + 1}
        for page, report in self.first.reports.items():
            with self.subTest(page=page):
                self.assertEqual(report["awaitedCalls"], awaited[page])

    def test_crafted_requests_to_the_ipc_address_get_the_failure_texts(self):
        crafted = self.first.reports["/"]["crafted"]
        for name, expected in EXPECTED_CRAFTED.items():
            with self.subTest(request=name):
                self.assertEqual(crafted[name], expected)
        # Sent without the key, its body is never read: no parse failure comes back.
        self.assertNotIn("status", crafted["badJson"])

    def test_each_wrong_invoke_key_leaves_one_line_without_the_key(self):
        lines = [line for line in self.first.stderr.splitlines() if "invoke key" in line]
        # The bad JSON body and the wrong key itself.
        self.assertEqual(lines, ["bridge request dropped: its invoke key did not match"] * 2)

    def test_new_windows_open_nothing(self):
        for page, report in self.first.reports.items():
            with self.subTest(page=page):
                self.assertEqual(report["windowOpen"], "null")
        self.assertNotIn("/opened", self.first.requested_paths)

    def test_page_closing_its_window_leaves_it_open_with_its_own_title(self):
        self.assertTrue(self.first.alive_after_page_close)
        self.assertEqual(list(self.first.windows_after_page_close.values()), [TITLE])

    def test_closing_the_window_ends_the_program_with_zero(self):
        for run in (self.first, self.restarted):
            self.assertEqual(run.exit_code, 0)

    def test_local_storage_survives_a_restart(self):
        self.assertIsNone(self.first.reports["/"]["storedBefore"])
        # Each run stores once on each of its two pages.
        self.assertEqual(self.restarted.reports["/"]["storedBefore"], "2")


if __name__ == "__main__":
    unittest.main()
