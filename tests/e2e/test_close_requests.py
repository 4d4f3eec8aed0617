"""Close requests as a window manager sends them: each one closes the window or reaches the page
that holds it."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))

from page_server import PageServer  # noqa: E402
from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

REMOTE_PROGRAM = os.environ.get("QUARVEX_E2E_PROGRAM", "")
CLOSE_PROGRAM = os.environ.get("QUARVEX_E2E_CLOSE_PROGRAM", "")
PORT = int(os.environ.get("QUARVEX_E2E_PORT", "0"))
STORING_PAGE = pathlib.Path(__file__).parent / "storing_page"
REPORT_TIMEOUT = 60
# What a user waits for before taking a click on the close button as lost.
EXIT_TIMEOUT = 2
STARTS = 20
# As close_page/hold_close.js holds them.
HELD_CLOSE_REQUESTS = 10


def exit_code_within(program, timeout):
    try:
        return program.wait(timeout)
    except subprocess.TimeoutExpired:
        return None


@unittest.skipUnless(REMOTE_PROGRAM and CLOSE_PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end programs and a display")
class CloseRequests(unittest.TestCase):
    def setUp(self):
        self.display = Display()
        self.addCleanup(self.display.close)
        data_home = tempfile.TemporaryDirectory()
        self.addCleanup(data_home.cleanup)
        self.data_home = data_home.name

    def test_one_close_request_ends_each_start_with_the_same_data_folder(self):
        outcomes = []
        for _ in range(STARTS):
            with PageServer(PORT, page_dir=STORING_PAGE) as server, \
                    Program(REMOTE_PROGRAM, self.data_home) as program:
                visits = server.report_of("stored", REPORT_TIMEOUT)["visits"]
                (window,) = self.display.windows_of(program.process.pid)
                self.display.ask_to_close(window)
                outcomes.append((visits, exit_code_within(program, EXIT_TIMEOUT)))
                # As after a user's run, the engine's processes store what they hold and end.
                self.assertTrue(program.wait_for_helpers(REPORT_TIMEOUT))
        # The count shows that every start found the state of the ones before.
        self.assertEqual(outcomes, [(start + 1, 0) for start in range(STARTS)])

    def test_a_listening_page_hears_every_close_request_and_its_hold_goes_with_it(self):
        with PageServer(PORT) as server, Program(CLOSE_PROGRAM, self.data_home) as program:
            self.assertIn("ok", server.report_of("listening", REPORT_TIMEOUT)["listening"])
            (window,) = self.display.windows_of(program.process.pid)
            seen = []
            for _ in range(HELD_CLOSE_REQUESTS):
                self.display.ask_to_close(window)
                seen.append(server.report_of("close-requested", REPORT_TIMEOUT)["seen"])
            self.assertEqual(seen, list(range(1, HELD_CLOSE_REQUESTS + 1)))
            # The page went on to one that does not listen; the hold of the first went with it.
            self.assertEqual(server.report_of("not-listening", REPORT_TIMEOUT)["origin"],
                             "quarvex://localhost")
            self.assertIsNone(program.process.poll())
            self.display.ask_to_close(window)
            self.assertEqual(exit_code_within(program, EXIT_TIMEOUT), 0)


if __name__ == "__main__":
    unittest.main()
