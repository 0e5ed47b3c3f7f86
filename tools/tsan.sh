#!/usr/bin/env bash
# Builds the program and every test with ThreadSanitizer (no AddressSanitizer) in
# build/tsan and runs the tests through CTest.
#
# The distribution's Qt and the other system libraries are not built for
# ThreadSanitizer: what they do inside is invisible to it, and Qt's pooled painting threads
# would give false reports. ignore_noninstrumented_modules=1 leaves those libraries out
# without hiding a race in the project's own code. tests/tsan.supp lists the few reports
# left that are not ours, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=${JOBS:-$(nproc)}
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DAMBROLIN_TSAN=ON -DAMBROLIN_TESTS=ON -DAMBROLIN_BENCHMARKS=OFF
cmake --build build/tsan -j "$jobs"

# Reports go to files, so that one from any test process is seen even when its test passes
# on a later try. A test that fails only on time (short injected timeouts, slowed down by the
# sanitizer) gets two more tries.
reports=$PWD/build/tsan/reports
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="ignore_noninstrumented_modules=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp:log_path=$reports/tsan"
status=0
ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:3 \
  || status=$?
if compgen -G "$reports/tsan.*" >/dev/null; then
  cat "$reports"/tsan.*
  echo "ThreadSanitizer reported the problems above." >&2
  exit 1
fi
exit "$status"
