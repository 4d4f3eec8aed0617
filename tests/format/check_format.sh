#!/usr/bin/env bash
# Fails, naming the files, when a C or C++ file of the tree is not as .clang-format lays it out.
# The formatter is pinned to one major version: another one lays out some constructs differently.
set -euo pipefail
cd "$(dirname "$0")/../.."
formatter=clang-format-14
files=$(git ls-files '*.h' '*.c' '*.cpp')
if ! "$formatter" --dry-run --Werror $files 2>/tmp/format.$$; then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' /tmp/format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  rm -f /tmp/format.$$
  echo "format with: $formatter -i FILE"
  exit 1
fi
rm -f /tmp/format.$$
