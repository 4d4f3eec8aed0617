"""Awaited round trips on the real engine: runs the remote-page and local-page programs on the
display, lets their page measure, and prints the rates against the targets.

    run_round_trip_bench.py REMOTE_PROGRAM LOCAL_PROGRAM PAGE_DIR PORT
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))

from page_server import PageServer  # noqa: E402
from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

REPORT_TIMEOUT = 300
RATIO_TARGET = 0.9
LARGE_RESULT_TARGET_MBPS = 300


def figures_of(program_path, page, page_dir, port):
    display = Display()
    try:
        with tempfile.TemporaryDirectory() as data_home, PageServer(port, page_dir) as server, \
                Program(program_path, data_home) as program:
            figures = server.report_of(page, REPORT_TIMEOUT)
            for window in display.windows_of(program.process.pid):
                display.ask_to_close(window)
            program.wait(timeout=30)
    finally:
        display.close()
    if "error" in figures:
        raise SystemExit(f"the {page} page failed: {figures['error']}")
    return figures


def verdict(met):
    return "met" if met else "MISSED"


def main(remote_program, local_program, page_dir, port):
    remote = figures_of(remote_program, "remote", page_dir, port)
    local = figures_of(local_program, "local", page_dir, port)
    refused_ratio = remote["refusedInvoke"] / remote["bareFetch"]
    dispatched_ratio = local["dispatchedInvoke"] / local["bareFetch"]
    print(f"(a) bare fetch to a custom scheme: {remote['bareFetch']:8.0f}/s from the remote page, "
          f"{local['bareFetch']:8.0f}/s from the local page")
    print(f"(b) refused invoke, remote page:   {remote['refusedInvoke']:8.0f}/s  "
          f"{refused_ratio:.2f} x (a)  target {RATIO_TARGET} x: "
          f"{verdict(refused_ratio >= RATIO_TARGET)}")
    print(f"(c) plugin:app|version, local page: {local['dispatchedInvoke']:7.0f}/s  "
          f"{dispatched_ratio:.2f} x (a)  target {RATIO_TARGET} x: "
          f"{verdict(dispatched_ratio >= RATIO_TARGET)}")
    print(f"(d) 1 MiB results, local page:     {local['largeResultMBps']:8.1f} MB/s  target "
          f"{LARGE_RESULT_TARGET_MBPS} MB/s: "
          f"{verdict(local['largeResultMBps'] >= LARGE_RESULT_TARGET_MBPS)}")
    print(f"    beside it, a 1 MiB asset of the local origin: {local['largeAssetMBps']:.1f} MB/s")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]))
