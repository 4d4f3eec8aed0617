#!/usr/bin/env bash
# Builds the Windows executables and installers (`make installers`) and checks them: their files
# from here, their behaviour under Wine in a virtual display. Usage: run_tests.sh [windows build folder]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(realpath -m "${1:-$source_dir/build-windows}")

make -C "$source_dir" --no-print-directory installers WINDOWS_BUILD_DIR="$build_dir"

export QUARVEX_WINDOWS_BUILD="$build_dir"
export WINEPREFIX="$build_dir/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# A wineserver started without a display breaks the GUI runs that follow, so every Wine command
# runs inside the one virtual display, after any earlier server has ended.
wineserver -w
xvfb-run -a bash -c '
  status=0
  python3 -m unittest discover -s "$0/tests/windows" -p "test_*.py" || status=$?
  wineserver -w
  exit $status' "$source_dir"
