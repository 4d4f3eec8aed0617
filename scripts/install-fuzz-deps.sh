#!/usr/bin/env bash
# The Debian packages of the fuzz targets: clang and its libFuzzer and sanitizer runtimes. Clang 16,
# not the default 14, because the code uses C++20 that 14 lacks (std::source_location, aggregates
# initialised with parentheses).
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" clang-16 libclang-rt-16-dev
