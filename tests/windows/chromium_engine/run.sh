#!/usr/bin/env bash
# Runs a Windows build of the program under Wine with a headless Chromium as its web engine, and
# returns its exit code. It starts a virtual display when none is set, the relay with Chromium,
# points the loader at the engine library (built by `make windows`), and cleans all of it up.
# Usage: run.sh path/to/quarvex.exe [arguments]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
export QUARVEX_WINDOWS_BUILD=${QUARVEX_WINDOWS_BUILD:-$source_dir/build-windows}
export WINEPREFIX=${WINEPREFIX:-$QUARVEX_WINDOWS_BUILD/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

if [[ ! -f "$QUARVEX_WINDOWS_BUILD/tests/windows/chromium_engine/runtime/EBWebView/x64/EmbeddedBrowserWebView.dll" ]]; then
  echo "the engine library is missing: run make windows first" >&2
  exit 2
fi

# A wineserver started without a display breaks the GUI runs that follow: one display for all.
if [[ -z "${DISPLAY:-}" ]]; then
  wineserver -w
  exec xvfb-run -a "$0" "$@"
fi
status=0
python3 "$here/engine_session.py" "$@" || status=$?
wineserver -w
exit $status
