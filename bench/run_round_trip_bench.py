"""Awaited round trips on the real engine. Runs, in turns, a web view with the engine's bare paths
(no shell), the remote-page program and the local-page program on the display; each page measures
and reports. Short turns of the bare and the local program, stopped after their call rates, follow:
the call ratio is taken from programs run next to each other in time, on a machine whose load
changes by the minute. Prints the medians of the turns, the ratios against the targets, start-up
and memory, and the load.

    run_round_trip_bench.py BARE_PROGRAM REMOTE_PROGRAM LOCAL_PROGRAM PAGE_DIR PORT
"""

import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))

from page_server import PageServer  # noqa: E402
from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

REPORT_TIMEOUT = 300
TURNS = 5
CALL_TURNS = 8
DISPATCHED_TARGET = 0.8
LARGE_RESULT_TARGET = 0.9
ECHO_TARGET = 2.0
# The shell's 1 MiB echo when the awaited path was asked for (MB/s, this machine's kind).
ECHO_BEFORE = 14.9
# Inside the page's quiet time after loading (timing.js).
MEMORY_READ_DELAY = 1.0
ENGINE_PATHS = (("scheme", "engine: custom-scheme fetch POST, answered at once"),
                ("evaluate", "engine: message + evaluated script"),
                ("call", "engine: message + function call, text as argument"),
                ("reply", "engine: message handler with reply"),
                ("worldReply", "engine: the same in a world of its own, by events"))


def session_memory_mib(session):
    """Proportional set size of every process of the session: the program and its engine's."""
    total_kib = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.getsid(int(pid)) != session:
                continue
            with open(f"/proc/{pid}/smaps_rollup", encoding="ascii") as rollup:
                total_kib += next(int(line.split()[1]) for line in rollup
                                  if line.startswith("Pss:"))
        except (OSError, StopIteration):
            continue
    return total_kib / 1024


def figures_of(command, page, page_dir, port, stop_after=None):
    """What `page` reports, with start-up and memory; or its report `stop_after`, then closed."""
    display = Display()
    try:
        with tempfile.TemporaryDirectory() as data_home, PageServer(port, page_dir) as server:
            launched_ms = time.time() * 1000
            with Program(command[0], data_home, command[1:]) as program:
                loaded = server.report_of(f"{page}:loaded", REPORT_TIMEOUT)
                time.sleep(MEMORY_READ_DELAY)
                memory = session_memory_mib(program.process.pid)
                figures = server.report_of(stop_after or page, REPORT_TIMEOUT)
                memory_after = session_memory_mib(program.process.pid)
                for window in display.windows_of(program.process.pid):
                    display.ask_to_close(window)
                program.wait(timeout=30)
    finally:
        display.close()
    if "error" in figures:
        raise SystemExit(f"the {page} page failed: {figures['error']}")
    figures["start"] = {"startup": loaded["at"] - launched_ms, "memory": memory,
                        "memoryAfter": memory_after}
    return figures


def load():
    with open("/proc/loadavg", encoding="ascii") as averages:
        return " ".join(averages.read().split()[:3])


def verdict(ratio, target):
    return f"{ratio:.2f} x  target {target} x: {'met' if ratio >= target else 'MISSED'}"


def medians(turns, *path):
    """The median over the turns of the figure that the names of `path` lead to."""
    values = []
    for figures in turns:
        for name in path:
            figures = figures[name]
        values.append(figures)
    return statistics.median(values)


def print_engine_paths(bare):
    print(f"{'path':<52}{'calls/s':>9}{'1 MiB':>8}{'echo':>8}{'16 MiB':>8}   (MB/s)")
    for name, label in ENGINE_PATHS:
        huge = f"{bare['hugeResults'][name]:>8.1f}" if name in bare["hugeResults"] else ""
        print(f"{label:<52}{bare['calls'][name]:>9.0f}{bare['largeResults'][name]:>8.1f}"
              f"{bare['largeEchoes'][name]:>8.1f}{huge}")


def print_result_sizes(bare):
    lengths = sorted(bare["smallResults"], key=int)
    print(f"{'result MB/s by size':<52}" + "".join(f"{int(n) // 1024:>6} KiB" for n in lengths))
    for name, label in ENGINE_PATHS:
        if name in bare["smallResults"][lengths[0]]:
            print(f"{label:<52}" + "".join(f"{bare['smallResults'][n][name]:>10.1f}"
                                           for n in lengths))


def print_shell_paths(remote, local):
    print(f"{'shell: refused plugin:window|title (remote page)':<52}{remote['calls']['refused']:>9.0f}")
    print(f"{'shell: dispatched plugin:app|version (local page)':<52}"
          f"{local['calls']['dispatched']:>9.0f}")
    print(f"{'  the same over the ipc protocol (the earlier path)':<52}"
          f"{local['calls']['ipcProtocolDispatched']:>9.0f}")
    print(f"{'shell: result (1 MiB; 16 MiB), application command':<52}{'':>9}"
          f"{local['largeResults']['result']:>8.1f}{'':>8}{local['hugeResults']['result']:>8.1f}")
    print(f"{'  the same over the ipc protocol (the earlier path)':<52}{'':>9}"
          f"{local['largeResults']['ipcProtocolResult']:>8.1f}{'':>8}"
          f"{local['hugeResults']['ipcProtocolResult']:>8.1f}")
    print(f"{'shell: echo (1 MiB; 16 MiB), plugin:path|normalize':<52}{'':>9}{'':>8}"
          f"{local['largeEchoes']['echo']:>8.1f}{local['hugeEchoes']['echo']:>8.1f}")
    print(f"{'  the same over the ipc protocol (the earlier path)':<52}{'':>9}{'':>8}"
          f"{local['largeEchoes']['ipcProtocolEcho']:>8.1f}"
          f"{local['hugeEchoes']['ipcProtocolEcho']:>8.1f}")


def turn_ratios(runs, engine_path):
    """The dispatched call against an engine path, each turn against its neighbour in time."""
    return [local["calls"]["dispatched"] / bare["calls"][engine_path]
            for group in (("bare", "local"), ("bareCalls", "localCalls"))
            for bare, local in zip(runs[group[0]], runs[group[1]])]


def ratios_text(ratios):
    return "(" + " ".join(f"{ratio:.2f}" for ratio in ratios) + ")"


def print_verdicts(bare, local, runs):
    dispatched = local["calls"]["dispatched"]
    result = local["largeResults"]["result"]
    echo = local["largeEchoes"]["echo"]
    ratios = turn_ratios(runs, "reply")
    print(f"dispatched / engine reply, median of {len(ratios)} turns' ratios: "
          + verdict(statistics.median(ratios), DISPATCHED_TARGET) + "  " + ratios_text(ratios))
    # What the engine alone costs a sender that the page cannot forge: the handler in a script
    # world of its own, reached by events.
    world_ratios = turn_ratios(runs, "worldReply")
    print(f"dispatched / engine reply in a world of its own: "
          f"{statistics.median(world_ratios):.2f} x  " + ratios_text(world_ratios))
    print("dispatched / over the ipc protocol, same page: "
          f"{dispatched / local['calls']['ipcProtocolDispatched']:.2f} x")
    print("1 MiB result / fastest engine 1 MiB result: " +
          verdict(result / max(bare["largeResults"].values()), LARGE_RESULT_TARGET))
    print(f"1 MiB result / engine reply 1 MiB result: {result / bare['largeResults']['reply']:.2f} x")
    print(f"1 MiB echo / fastest engine 1 MiB echo: "
          f"{echo / max(bare['largeEchoes'].values()):.2f} x")
    print(f"1 MiB echo / {ECHO_BEFORE} MB/s before the awaited path: "
          + verdict(echo / ECHO_BEFORE, ECHO_TARGET))
    print(f"1 MiB echo / over the ipc protocol, same page: "
          f"{echo / local['largeEchoes']['ipcProtocolEcho']:.2f} x")


def print_start(runs):
    print(f"{'start':<40}{'to DOMContentLoaded ms':>24}{'MiB (PSS) loaded':>18}"
          f"{'after the trips':>17}")
    for page, label in (("bare", "engine alone"), ("remote", "shell, remote page"),
                        ("local", "shell, local page")):
        print(f"{label:<40}{medians(runs[page], 'start', 'startup'):>24.0f}"
              f"{medians(runs[page], 'start', 'memory'):>18.1f}"
              f"{medians(runs[page], 'start', 'memoryAfter'):>17.1f}")


def median_figures(turns):
    """Every figure of the turns, however deep, as its median."""
    def medians_below(path, values):
        return {name: medians_below(path + (name,), value) if isinstance(value, dict)
                else medians(turns, *path, name) for name, value in values.items()}

    return {group: medians_below((group,), values)
            for group, values in turns[0].items() if isinstance(values, dict)}


def main(bare_program, remote_program, local_program, page_dir, port):
    bare_address = f"http://127.0.0.1:{port}/bare.html"
    runs = {"bare": [], "remote": [], "local": [], "bareCalls": [], "localCalls": []}
    loads = [load()]
    for _ in range(TURNS):
        runs["bare"].append(figures_of([bare_program, bare_address], "bare", page_dir, port))
        runs["remote"].append(figures_of([remote_program], "remote", page_dir, port))
        runs["local"].append(figures_of([local_program], "local", page_dir, port))
        loads.append(load())
    call_loads = [load()]
    for turn in range(CALL_TURNS):
        # Each goes first in every other turn, so that a drifting load weighs on both alike.
        order = (("bare", [bare_program, bare_address]), ("local", [local_program]))
        for page, command in order[::1 if turn % 2 == 0 else -1]:
            runs[f"{page}Calls"].append(
                figures_of(command, page, page_dir, port, stop_after=f"{page}:calls"))
        call_loads.append(load())
    bare, remote, local = (median_figures(runs[page]) for page in ("bare", "remote", "local"))

    print(f"medians of {TURNS} turns, then {CALL_TURNS} turns of call rates; load averages "
          "(1, 5, 15 min) before and after each turn:")
    print("  " + " | ".join(loads))
    print("  " + " | ".join(call_loads))
    print_engine_paths(bare)
    print_result_sizes(bare)
    print_shell_paths(remote, local)
    print_verdicts(bare, local, runs)
    print_start(runs)


if __name__ == "__main__":
    main(*sys.argv[1:5], int(sys.argv[5]))
