#!/usr/bin/env bash
# The Debian packages the build and the Linux tests need.
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" \
  cmake ninja-build g++ pkg-config \
  nlohmann-json3-dev libboost-url1.81-dev \
  libwebkit2gtk-4.1-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  nodejs python3 xvfb xauth binutils imagemagick \
  xdotool python3-gi gir1.2-gtk-3.0 openbox clang-format-14
