"""A local page's drag region under a window manager: a double click maximizes the window and
another restores it. (Moving the window from the region needs a command that the permission set
grants no page.)"""

import os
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
SETTLE_TIMEOUT = 10
# Inside the page's drag region, in client coordinates.
REGION_POINT = (100, 150)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], check=True, capture_output=True,
                          text=True).stdout


def geometry(window):
    fields = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window)
                  .splitlines())
    return {name: int(fields[name]) for name in ("X", "Y", "WIDTH", "HEIGHT")}


def settled_geometry(window, changed_from):
    """The window's geometry once it differs from `changed_from`, or as it stands at the end."""
    deadline = time.monotonic() + SETTLE_TIMEOUT
    while time.monotonic() < deadline:
        current = geometry(window)
        if current != changed_from:
            time.sleep(0.3)
            return geometry(window)
        time.sleep(0.1)
    return geometry(window)


class WindowManager:
    """Openbox on the test display, for as long as the block runs."""

    def __enter__(self):
        self.process = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + SETTLE_TIMEOUT
        while "window id" not in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                capture_output=True, text=True).stdout:
            if time.monotonic() > deadline:
                raise RuntimeError("the window manager did not start")
            time.sleep(0.1)
        return self

    def __exit__(self, *_):
        self.process.terminate()
        self.process.wait()


def point_at_region(window):
    xdotool("mousemove", "--window", window, *REGION_POINT)


@unittest.skipUnless(PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end program and a display")
class DragRegion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        data_home = tempfile.TemporaryDirectory()
        cls.addClassCleanup(data_home.cleanup)
        display = Display()
        try:
            with WindowManager(), PageServer(PORT) as server, \
                    Program(PROGRAM, data_home.name) as program:
                server.report_of("local", REPORT_TIMEOUT)
                window = xdotool("search", "--onlyvisible", "--pid", program.process.pid).split()[0]
                cls.before = geometry(window)
                cls.maximized = cls._double_click(window, cls.before)
                cls.restored = cls._double_click(window, cls.maximized)
                display.ask_to_close(int(window))
                cls.exit_code = program.wait(timeout=30)
        finally:
            display.close()

    @staticmethod
    def _double_click(window, start):
        # Past the double-click time, so that the page counts these clicks from one.
        time.sleep(1)
        point_at_region(window)
        xdotool("click", "--repeat", 2, "--delay", 100, 1)
        return settled_geometry(window, start)

    def test_double_clicks_maximize_the_window_and_restore_it(self):
        self.assertGreater(self.maximized["WIDTH"], self.before["WIDTH"])
        self.assertGreater(self.maximized["HEIGHT"], self.before["HEIGHT"])
        self.assertEqual((self.restored["WIDTH"], self.restored["HEIGHT"]),
                         (self.before["WIDTH"], self.before["HEIGHT"]))

    def test_closing_the_window_ends_the_program_with_zero(self):
        self.assertEqual(self.exit_code, 0)


if __name__ == "__main__":
    unittest.main()
