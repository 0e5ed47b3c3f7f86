#!/usr/bin/env bash
# Measures how long a remaining-ticket answer of 1,000 and of 20,000 trains keeps the user
# waiting: from the Enter in the arrive-station box that starts the query to the grid painted
# with the answer, and the longest the window was kept busy in between (the largest delay of
# a 1 ms timer on the GUI thread). tools/large-answer-probe.cpp runs the program's own main
# window, fetch and query worker on a virtual display, pinned to two cores (taskset -c 0,1),
# against a page served from 127.0.0.1.
#
# Each size runs in a fresh process, RUNS queries in a row (default 7): the first is the one a
# user meets first (cold), the median of the others is printed as warm. The script fails when
# a figure is over its limit: 25 ms for 1,000 trains; 300 ms, and 50 ms of longest stall, for
# 20,000.
#
#   tools/measure-large-answer.sh [BUILD_DIR]     (default build/release, built here if needed)
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/release-build.sh
build=${1:-build/release}
build_release "$build" ambrolin-large-answer-probe

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
runs=${RUNS:-7}
failed=0

# Fails the script, after all is printed, when `value` is over `limit`.
check() {
  local what=$1 value=$2 limit=$3
  if awk -v v="$value" -v l="$limit" 'BEGIN { exit !(v > l) }'; then
    echo "  over the limit: $what $value ms > $limit ms"
    failed=1
  fi
}

for trains in 1000 20000; do
  echo "== $trains trains"
  # A data folder and configuration of this run's own, so that no history of the user's
  # is read or written.
  output=$(HOME="$scratch/home" XDG_CACHE_HOME="$scratch/cache" XDG_CONFIG_HOME="$scratch/config" \
    XDG_RUNTIME_DIR="$scratch/runtime" \
    xvfb-run -a -s "-screen 0 1280x900x24" \
    taskset -c 0,1 "$build/tools/ambrolin-large-answer-probe" "$trains" "$runs" 2>&1) || {
    echo "$output"
    exit 1
  }
  grep -v '^summary' <<<"$output"
  read -r _ cold warm stall < <(grep '^summary' <<<"$output")
  echo "  cold $cold ms, warm (median) $warm ms, longest stall $stall ms"
  if ((trains == 1000)); then
    check "cold" "$cold" 25
    check "warm" "$warm" 25
  else
    check "cold" "$cold" 300
    check "warm" "$warm" 300
    check "longest stall" "$stall" 50
  fi
done
exit "$failed"
