#!/usr/bin/env bash
# Starts the built program; without a display it runs on a virtual one.
set -euo pipefail
build_dir=${1:-build}
program="$build_dir/src/quarvex"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program"
fi
echo "no display found: running on a virtual display (xvfb-run)" >&2
exec xvfb-run -a "$program"
