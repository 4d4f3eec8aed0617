"""Calls without the invoke key, which any frame or worker can send, cost the shell nothing it
sent: two of 60 MB each, which the shell once built into gigabytes of values, and a thousand small
ones. How soon the next call is answered is measured by bench/run_keyless_flood_bench.py."""

import os
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))

from page_server import PageServer  # noqa: E402
from program import Program  # noqa: E402

PROGRAM = os.environ.get("QUARVEX_E2E_PROGRAM", "")
PORT = int(os.environ.get("QUARVEX_E2E_PORT", "0"))
HOSTILE_PAGE_DIR = pathlib.Path(__file__).parent / "hostile_page"
REPORT_TIMEOUT = 120
# The engine itself holds each 60 MB message up to three times in the UI process (as it came, as a
# string of its script context and as the bytes handed to the shell) until it collects them; the
# values built from two of them took more than 2 GB.
PEAK_GROWTH_LIMIT_KIB = 400 * 1024
REFUSAL = {"error": "Command plugin:app|version not allowed by ACL"}
PAGES = {"ipc": "keyless_ipc.html", "message channel": "keyless_post.html"}


def peak_memory_kib(pid):
    """The peak resident size of the process `pid` so far (VmHWM), in KiB."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise AssertionError(f"no VmHWM for process {pid}")


def run_flood(page, program_path=PROGRAM, port=PORT):
    """Runs the program on `page`; returns the flood's report, the growth of the UI process's
    peak memory from before the flood to after it (KiB) and standard error."""
    with tempfile.TemporaryDirectory() as data_home, \
            PageServer(port, HOSTILE_PAGE_DIR, page) as server, \
            Program(program_path, data_home) as program:
        ready = server.report_of("keyless-ready", REPORT_TIMEOUT)
        idle_peak = peak_memory_kib(program.process.pid)
        server.resume.set()
        flood = server.report_of("keyless-flood", REPORT_TIMEOUT)
        flood["warmUp"] = ready["warmUp"]
        growth = peak_memory_kib(program.process.pid) - idle_peak
        return flood, growth, program.stderr()


@unittest.skipUnless(PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end program and a display")
class KeylessFlood(unittest.TestCase):
    def test_each_transport(self):
        for transport, page in PAGES.items():
            with self.subTest(transport=transport):
                flood, growth, stderr = run_flood(page)
                self.assertEqual(flood["warmUp"], REFUSAL)
                self.assertEqual(flood["afterLarge"]["next"], REFUSAL)
                self.assertEqual(flood["afterSmall"]["next"], REFUSAL)
                self.assertLess(growth, PEAK_GROWTH_LIMIT_KIB, f"the peak grew by {growth} KiB")
                dropped = [line for line in stderr.splitlines() if "invoke key did not match" in line]
                self.assertTrue(dropped)
                self.assertLess(len(dropped), 100, "a thousand drops leave a few lines a second")


if __name__ == "__main__":
    unittest.main()
