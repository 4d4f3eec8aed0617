#!/usr/bin/env bash
# Installs the Debian packages named in the given lists (scripts/packages/*.list: names separated
# by white space, `#` to the end of a line a comment) that are missing, in one apt run; does
# nothing when all are present, so every entry point can call it freely.
set -euo pipefail

wanted=$(sed 's/#.*//' "$@" | tr -s '[:space:]' '\n' | sort -u)
missing=()
for package in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo_prefix=()
if ((EUID != 0)); then
  sudo_prefix=(sudo)
fi
echo "installing: ${missing[*]}"
"${sudo_prefix[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_prefix[@]}" apt-get install -y -qq "${missing[@]}"
