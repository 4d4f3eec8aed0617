#!/usr/bin/env bash
# The Debian packages that building the program's .deb and checking it need.
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" \
  dpkg-dev binutils lintian desktop-file-utils appstream xvfb xauth python3
