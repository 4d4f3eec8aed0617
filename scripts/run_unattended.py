"""Runs the program on a display nobody watches: screenshot of its window, then closes it."""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))

from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

WINDOW_TIMEOUT = 30
# Time for the editor page to answer its first run once it shows.
PAGE_SETTLE_SECONDS = 3


def wait_for_window(display, pid):
    deadline = time.monotonic() + WINDOW_TIMEOUT
    while time.monotonic() < deadline:
        windows = display.windows_of(pid)
        if windows:
            return next(iter(windows))
        time.sleep(0.2)
    raise SystemExit("the program showed no window")


def wait_for_page(window, screenshot):
    """Until the window shows more than its background: a loaded machine may take a while."""
    deadline = time.monotonic() + WINDOW_TIMEOUT
    while time.monotonic() < deadline:
        subprocess.run(["import", "-window", str(window), screenshot], check=True)
        colours = subprocess.run(["identify", "-format", "%k", screenshot], check=True,
                                 capture_output=True, text=True).stdout
        if int(colours) > 1:
            return
        time.sleep(0.5)
    raise SystemExit("the window showed no page")


def main(program_path, screenshot):
    display = Display()
    with tempfile.TemporaryDirectory() as data_home, Program(program_path, data_home) as program:
        window = wait_for_window(display, program.process.pid)
        wait_for_page(window, screenshot)
        time.sleep(PAGE_SETTLE_SECONDS)
        subprocess.run(["import", "-window", str(window), screenshot], check=True)
        print(f"screenshot saved to {screenshot}")
        display.ask_to_close(window)
        code = program.wait(timeout=WINDOW_TIMEOUT)
        sys.stderr.write(program.stderr())
    display.close()
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
