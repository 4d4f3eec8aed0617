"""Awaited round trips on the real engine. Runs, in turns, a web view with the engine's bare paths
(no shell), the remote-page program and the local-page program on the display; each page measures
and reports. Prints the medians of the turns, the ratios against the targets, and the load.

    run_round_trip_bench.py BARE_PROGRAM REMOTE_PROGRAM LOCAL_PROGRAM PAGE_DIR PORT
"""

import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))

from page_server import PageServer  # noqa: E402
from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

REPORT_TIMEOUT = 300
TURNS = 3
DISPATCHED_TARGET = 0.8
LARGE_RESULT_TARGET = 0.9
ECHO_TARGET = 2.0


def figures_of(command, page, page_dir, port):
    display = Display()
    try:
        with tempfile.TemporaryDirectory() as data_home, PageServer(port, page_dir) as server, \
                Program(command[0], data_home, command[1:]) as program:
            figures = server.report_of(page, REPORT_TIMEOUT)
            for window in display.windows_of(program.process.pid):
                display.ask_to_close(window)
            program.wait(timeout=30)
    finally:
        display.close()
    if "error" in figures:
        raise SystemExit(f"the {page} page failed: {figures['error']}")
    return figures


def load():
    with open("/proc/loadavg", encoding="ascii") as averages:
        return " ".join(averages.read().split()[:3])


def verdict(ratio, target):
    return f"{ratio:.2f} x  target {target} x: {'met' if ratio >= target else 'MISSED'}"


def medians(turns, group, name):
    return statistics.median(turn[group][name] for turn in turns)


def main(bare_program, remote_program, local_program, page_dir, port):
    bare_address = f"http://127.0.0.1:{port}/bare.html"
    runs = {"bare": [], "remote": [], "local": []}
    loads = [load()]
    for _ in range(TURNS):
        runs["bare"].append(figures_of([bare_program, bare_address], "bare", page_dir, port))
        runs["remote"].append(figures_of([remote_program], "remote", page_dir, port))
        runs["local"].append(figures_of([local_program], "local", page_dir, port))
        loads.append(load())
    bare_calls = {name: medians(runs["bare"], "calls", name)
                  for name in ("scheme", "evaluate", "reply")}
    bare_large = {name: medians(runs["bare"], "largeResults", name) for name in bare_calls}
    refused = medians(runs["remote"], "calls", "refused")
    dispatched = medians(runs["local"], "calls", "dispatched")
    ipc_protocol_dispatched = medians(runs["local"], "calls", "ipcProtocolDispatched")
    echo = medians(runs["local"], "largeEchoes", "echo")
    ipc_protocol_echo = medians(runs["local"], "largeEchoes", "ipcProtocolEcho")
    fastest_large = max(bare_large.values())

    print(f"medians of {TURNS} turns; load averages (1, 5, 15 min) before and after each turn:")
    print("  " + " | ".join(loads))
    print(f"{'path':<52}{'calls/s':>10}{'1 MiB MB/s':>12}")
    for name, label in (("scheme", "engine: custom-scheme fetch POST, answered at once"),
                        ("evaluate", "engine: script message + evaluated script"),
                        ("reply", "engine: script message handler with reply")):
        print(f"{label:<52}{bare_calls[name]:>10.0f}{bare_large[name]:>12.1f}")
    print(f"{'shell: refused plugin:window|title (remote page)':<52}{refused:>10.0f}")
    print(f"{'shell: dispatched plugin:app|version (local page)':<52}{dispatched:>10.0f}")
    print(f"{'  the same over the ipc protocol (the earlier path)':<52}"
          f"{ipc_protocol_dispatched:>10.0f}")
    print(f"{'shell: 1 MiB up and back, plugin:path|normalize':<52}{'':>10}{echo:>12.1f}")
    print(f"{'  the same over the ipc protocol (the earlier path)':<52}{'':>10}"
          f"{ipc_protocol_echo:>12.1f}")
    print("dispatched / engine reply:      " + verdict(dispatched / bare_calls["reply"],
                                                         DISPATCHED_TARGET))
    print(f"refused / engine reply:         {refused / bare_calls['reply']:.2f} x")
    print("dispatched / over the ipc protocol, same page: "
          f"{dispatched / ipc_protocol_dispatched:.2f} x")
    print("1 MiB echo / fastest 1 MiB result of the engine: " +
          verdict(echo / fastest_large, LARGE_RESULT_TARGET))
    print("1 MiB echo / over the ipc protocol: " + verdict(echo / ipc_protocol_echo, ECHO_TARGET))


if __name__ == "__main__":
    main(*sys.argv[1:5], int(sys.argv[5]))
