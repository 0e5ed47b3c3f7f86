#!/usr/bin/env bash
# Measures how long a remaining-ticket answer of 1,000 and of 20,000 trains keeps the user
# waiting: from the Enter in the arrive-station box that starts the query to the grid painted
# with the answer, and the longest the window was kept busy in between (the largest delay of
# a 1 ms timer on the GUI thread). tools/large-answer-probe.cpp runs the program's own main
# window, fetch and query worker on a virtual display, pinned to two cores (taskset -c 0,1),
# against a page served from 127.0.0.1.
#
# Each size is measured in STARTS fresh processes (default 5) of QUERIES queries each (default
# 5). A process's first query is the one a user meets first: the median of those is printed
# as cold, the median of all the others as warm, with the longest stall of any query. The
# script fails when the warm median or the longest stall is over its limit: 25 ms for 1,000
# trains; 300 ms, and 50 ms of stall, for 20,000. The cold median is printed beside the same
# limit but not held to it: a first query pays for memory its worker touches for the first
# time, and what a page fault costs depends on the machine far more than on the program (on
# the VMs measured here about 15 us, against well under 1 us on a desktop).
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
starts=${STARTS:-5} queries=${QUERIES:-5}
failed=0

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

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
  lines=()
  for ((start = 1; start <= starts; start++)); do
    # A data folder and configuration of this start's own: no history of the user's is read
    # or written, and every start finds the program as a first start after installing does.
    home="$scratch/start-$trains-$start"
    output=$(HOME="$home" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" \
      XDG_RUNTIME_DIR="$scratch/runtime" \
      xvfb-run -a -s "-screen 0 1280x900x24" \
      taskset -c 0,1 "$build/tools/ambrolin-large-answer-probe" "$trains" "$queries" 2>&1) || {
      echo "$output"
      exit 1
    }
    grep '^query' <<<"$output" | sed "s/^/start $start, /"
    mapfile -t -O "${#lines[@]}" lines < <(grep '^query' <<<"$output")
  done
  # "query N: Enter → painted T ms (...), longest stall S ms, R rows"
  cold=$(printf '%s\n' "${lines[@]}" | awk '$2 == "1:" { print $6 }' | median)
  warm=$(printf '%s\n' "${lines[@]}" | awk '$2 != "1:" { print $6 }' | median)
  stall=$(printf '%s\n' "${lines[@]}" | sed 's/.*longest stall \([0-9.]*\) ms.*/\1/' | sort -n | tail -1)
  limit=$((trains == 1000 ? 25 : 300))
  echo "  cold (median) $cold ms, warm (median) $warm ms (limit $limit ms), longest stall $stall ms"
  check "warm" "$warm" "$limit"
  ((trains == 1000)) || check "longest stall" "$stall" 50
done
exit "$failed"
