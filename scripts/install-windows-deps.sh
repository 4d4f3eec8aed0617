#!/usr/bin/env bash
# The Debian packages the Windows cross build and its checks under Wine need.
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" \
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  wine wine64 xvfb xauth xdotool imagemagick python3 nodejs chromium msitools wixl nsis \
  osslsigncode openssl
