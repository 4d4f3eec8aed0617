"""The program built as a packager would, with a local page embedded as its asset set."""

import os
import pathlib
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))

from page_server import PageServer  # noqa: E402
from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

PROGRAM = os.environ.get("QUARVEX_E2E_LOCAL_PROGRAM", "")
PORT = int(os.environ.get("QUARVEX_E2E_PORT", "0"))
REPORT_TIMEOUT = 60
NEW_SIZE = {"width": 640, "height": 480}
# The drag source runs under the system python3, which has the GTK bindings.
SYSTEM_PYTHON = "/usr/bin/python3"
DRAG_SOURCE = os.path.join(os.path.dirname(__file__), "drag_source.py")
# Beside the program's window, which sits at the display's top left corner.
DRAG_SOURCE_ORIGIN = (700, 500)
DROP_POINT = {"x": 300, "y": 200}


def xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True)


class LocalPageRun:
    """One run of the program: the page reports its calls, then the test acts on the window as a
    user would and collects what reached the page."""

    def __init__(self, data_home):
        display = Display()
        try:
            with PageServer(PORT) as server, Program(PROGRAM, data_home) as program:
                self.checks = server.report_of("local", REPORT_TIMEOUT)
                (window,) = display.windows_of(program.process.pid)
                self.resized = self._resize(server, window)
                self.window_open, self.windows_after_open = self._click_open_button(
                    server, display, program, window)
                self.dropped_paths = [os.path.join(data_home, name) for name in ("a.js", "b.py")]
                self.drop = self._drag_files(server, window, self.dropped_paths)
                # Time for a drop event, were the page given one, to be reported.
                self.other_reports = server.later_reports(wait=0.5)
                display.ask_to_close(window)
                self.exit_code = program.wait(timeout=30)
        finally:
            display.close()

    @staticmethod
    def _resize(server, window):
        xdotool("windowsize", window, NEW_SIZE["width"], NEW_SIZE["height"])
        deadline = time.monotonic() + REPORT_TIMEOUT
        # The engine may report sizes on the way; the last one is the size asked for.
        while True:
            report = server.report_of("resize", deadline - time.monotonic())
            if report["size"] == NEW_SIZE:
                return report

    @staticmethod
    def _click_open_button(server, display, program, window):
        xdotool("mousemove", "--window", window, 100, 50)
        xdotool("click", 1)
        report = server.report_of("window-open", REPORT_TIMEOUT)
        # Time for a window, were one opened, to be mapped.
        time.sleep(1)
        return report, display.windows_of(program.process.pid)

    @staticmethod
    def _drag_files(server, window, paths):
        for path in paths:
            pathlib.Path(path).write_text("")
        x, y = DRAG_SOURCE_ORIGIN
        with subprocess.Popen([SYSTEM_PYTHON, DRAG_SOURCE, str(x), str(y), *paths],
                              stdout=subprocess.PIPE, text=True) as source:
            try:
                if source.stdout.readline().strip() != "ready":
                    raise RuntimeError("the drag source did not start")
                xdotool("mousemove", x + 50, y + 50)
                xdotool("mousedown", 1)
                # Steps, so that the source sees a drag start and the view sees motion over it.
                for step in (10, 40, 100):
                    xdotool("mousemove", x + 50 - step, y + 50 - step)
                    time.sleep(0.1)
                xdotool("mousemove", "--window", window, DROP_POINT["x"], DROP_POINT["y"])
                time.sleep(0.3)
                xdotool("mousemove", "--window", window, DROP_POINT["x"], DROP_POINT["y"])
                time.sleep(0.3)
                xdotool("mouseup", 1)
                return server.report_of("drag-drop", REPORT_TIMEOUT)["drop"]
            finally:
                source.kill()


@unittest.skipUnless(PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end program and a display")
class LocalPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        data_home = tempfile.TemporaryDirectory()
        cls.addClassCleanup(data_home.cleanup)
        cls.run_ = LocalPageRun(data_home.name)

    def test_page_is_served_from_the_local_origin(self):
        self.assertEqual(self.run_.checks["origin"], "quarvex://localhost")

    def test_granted_commands_are_answered(self):
        checks = self.run_.checks
        self.assertEqual(checks["version"], {"ok": "0.1.0"})
        self.assertEqual(checks["title"], {"ok": "QUAR VEX"})
        # Physical pixels, at scale factor 1 on the virtual display.
        self.assertEqual(checks["innerSize"], {"ok": {"width": 800, "height": 600}})

    def test_results_travel_as_awaited_messages_and_keep_their_text(self):
        self.assertEqual(self.run_.checks["ipcFetches"], 0)
        for check in ("textResult", "longTextResult"):
            self.assertTrue(self.run_.checks[check]["same"], self.run_.checks[check])

    def test_a_real_resize_reaches_the_window_listener(self):
        self.assertIn("ok", self.run_.checks["listenResize"])
        self.assertEqual(self.run_.resized["size"], NEW_SIZE)

    def test_a_one_mebibyte_result_arrives_whole(self):
        self.assertEqual(self.run_.checks["largeResult"], {"length": 1024 * 1024, "whole": True})

    def test_window_open_from_a_click_opens_nothing(self):
        self.assertTrue(self.run_.window_open["userGesture"])
        self.assertEqual(self.run_.window_open["windowOpen"], "null")
        self.assertEqual(len(self.run_.windows_after_open), 1)

    def test_dropped_files_are_taken_over_by_the_shell(self):
        self.assertEqual(self.run_.drop, {"paths": self.run_.dropped_paths,
                                          "position": DROP_POINT})
        self.assertNotIn("page-drop", [report["page"] for report in self.run_.other_reports])

    def test_closing_the_window_ends_the_program_with_zero(self):
        self.assertEqual(self.run_.exit_code, 0)


if __name__ == "__main__":
    unittest.main()
