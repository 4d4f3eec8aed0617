"""How soon the program answers a call after a page has sent two 60 MB calls without the invoke
key, and then a thousand small ones, on each transport; and how much its UI process's peak memory
grew. Runs tests/e2e/test_keyless_flood.py's flood a few times and prints the medians against the
targets. Arguments: the remote page program and its loopback port."""

import pathlib
import statistics
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent.parent / "tests" / "e2e"))

import test_keyless_flood as flood_test  # noqa: E402

TURNS = 3
NEXT_CALL_TARGET_MS = 2000
PEAK_GROWTH_TARGET_MIB = 400


def main(program, port):
    for transport, page in flood_test.PAGES.items():
        next_calls, growths = [], []
        for _ in range(TURNS):
            flood, growth, _ = flood_test.run_flood(page, program, port)
            next_calls.append(flood["afterLarge"]["milliseconds"])
            growths.append(growth / 1024)
        print(f"{transport}: next call after the flood {statistics.median(next_calls):.0f} ms "
              f"(target {NEXT_CALL_TARGET_MS}), peak memory grew {statistics.median(growths):.0f} "
              f"MiB (target {PEAK_GROWTH_TARGET_MIB})")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
