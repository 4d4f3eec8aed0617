#!/usr/bin/env bash
# Runs one fuzz target on a fresh copy of its seed corpus, so that the committed seeds stay as
# they are; inputs it finds and crash reproducers land in the work folder.
#   run_fuzz_target.sh TARGET SEED_DIR WORK_DIR RUNS DICTIONARY MAX_LEN
# A MAX_LEN of 0 leaves the longest input to libFuzzer.
# With FUZZ_SECONDS set, the target runs that long instead of RUNS inputs, with a random seed.
set -euo pipefail

target=$1 seeds=$2 work=$3 runs=$4 dictionary=$5 max_len=$6

rm -rf "$work"
mkdir -p "$work/corpus" "$work/crashes"
cp "$seeds"/* "$work/corpus/"

options=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "-dict=$dictionary"
  "-artifact_prefix=$work/crashes/" "-max_len=$max_len")
if [[ -n ${FUZZ_SECONDS:-} ]]; then
  options+=("-max_total_time=$FUZZ_SECONDS")
else
  # The same inputs every run, so that a failure in a test run can be reproduced.
  options+=("-runs=$runs" -seed=1)
fi

exec "$target" "${options[@]}" "$work/corpus"
