#!/usr/bin/env bash
# Installs what is needed, builds the optimised program and starts it.
# With --fixture-sites first, it also builds the fixture web sites, serves them on a free
# port of 127.0.0.1, starts the program pointed at them and stops them when it ends.
# Extra arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

# The program on a virtual display when there is no display.
run_program() {
  if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: starting the program on a virtual display (xvfb-run)." >&2
    xvfb-run -a -s "-screen 0 1280x800x24" build/release/ambrolin "$@"
  else
    build/release/ambrolin "$@"
  fi
}

run_against_fixture_sites() {
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DAMBROLIN_TESTS=OFF -DAMBROLIN_BENCHMARKS=OFF -DAMBROLIN_FIXTURE_SITES=ON
  cmake --build build/release -j "$(nproc)" --target ambrolin ambrolin-fixture-sites
  work=$(mktemp -d)
  sites_pid=
  trap 'if [[ -n "$sites_pid" ]]; then kill "$sites_pid"; wait "$sites_pid" || true; fi
    rm -rf "$work"' EXIT
  # Without a port the sites take a free one; they write the sites.ini once they listen.
  build/release/tests/support/ambrolin-fixture-sites --write-ini "$work/sites.ini" >/dev/null &
  sites_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/sites.ini" ]] && break
    kill -0 "$sites_pid" 2>/dev/null || { sites_pid=; exit 1; }
    sleep 0.1
  done
  [[ -s "$work/sites.ini" ]] || { echo "The fixture sites did not start." >&2; exit 1; }
  AMBROLIN_SITES="$work/sites.ini" run_program "$@"
}

if [[ "${1:-}" == --fixture-sites ]]; then
  shift
  run_against_fixture_sites "$@"
  exit
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DAMBROLIN_TESTS=OFF -DAMBROLIN_BENCHMARKS=OFF
cmake --build build/release -j "$(nproc)"
run_program "$@"
