#!/usr/bin/env bash
# Installs what is needed, builds the optimised program and starts it.
# Extra arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DAMBROLIN_TESTS=OFF -DAMBROLIN_BENCHMARKS=OFF
cmake --build build/release -j "$(nproc)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: starting the program on a virtual display (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1280x800x24" build/release/ambrolin "$@"
fi
exec build/release/ambrolin "$@"
