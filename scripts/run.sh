#!/usr/bin/env bash
# Serves the stand-in editor on loopback and starts the program built with its address. Without a
# display the program runs on a virtual one, leaves a screenshot and closes its window.
set -euo pipefail
build_dir=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
port=$(sed -n 's/^QUARVEX_E2E_PORT:STRING=//p' "$build_dir/CMakeCache.txt")
program="$build_dir/tests/e2e/quarvex_e2e_remote"

python3 -m http.server --bind 127.0.0.1 "$port" --directory "$root/examples/editor" \
  >/dev/null 2>&1 &
server=$!
trap 'kill "$server"' EXIT

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  "$program"
else
  echo "no display found: running on a virtual display (xvfb-run)" >&2
  xvfb-run -a python3 "$root/scripts/run_unattended.py" "$program" "$build_dir/quarvex.png"
fi
